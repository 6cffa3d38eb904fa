#include "levels/image_level_button.h"

#include "content/content_model.h"
#include "levels/image_level_choice_controller.h"
#include "platform/scene.h"
#include "platform/texture.h"

void ImageLevelButton::Setup(const Question& q) {
    question = &q;
    if (buttonImage)
        buttonImage->SetTexture(pf::LoadJpegFile(std::string(q.properties.Get(content_keys::kImage).Text())));
}

void ImageLevelButton::OnClick() {
    if (!question) return;
    if (auto* choice = GetScene().Find<ImageLevelChoiceController>()) choice->ShowPicture(*question);
}
