#pragma once

#include "content/content_model.h"

// The fixed round's record of one answer: "playerAnswer" (text or boolean) and, once judged, "isCorrect".
inline Answer MakePlayerAnswer(Value answer) {
    Answer record;
    record.properties.Set(content_keys::kPlayerAnswer, std::move(answer));
    return record;
}
