#include "questions/question_picture.h"

#include <memory>
#include <string>

#include "content/game_content.h"
#include "platform/element.h"
#include "platform/texture.h"

void ShowQuestionPicture(pf::Element& image, std::string_view fileName) {
    pf::Image& picture = image.AddImage();
    picture.ReleaseTexture();
    std::unique_ptr<Picture> decoded = GameContent::LoadJPG(fileName);
    if (!decoded) return;
    picture.SetTexture(std::make_shared<pf::Texture>(decoded->width, decoded->height,
                                                     std::move(decoded->rgba), std::string(fileName)));
    picture.SetNativeSize();
}
