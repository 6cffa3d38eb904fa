// quizctl's progress JSON (`progress write`) over any text: no crash, and an accepted record prints as
// JSON that reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "progress/user_data.h"
#include "progress/user_data_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    UserData record;
    std::string error;
    if (!UserDataFromJson(json, record, error)) return 0;
    const std::string printed = UserDataToJson(record);
    UserData again;
    if (!UserDataFromJson(printed, again, error)) std::abort();
    if (UserDataToJson(again) != printed) std::abort();
    (void)nrbf::WriteUserData(record);
    return 0;
}
