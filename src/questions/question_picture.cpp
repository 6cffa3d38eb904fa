#include "questions/question_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/game_content.h"
#include "platform/component.h"
#include "platform/element.h"
#include "platform/texture.h"

void ShowQuestionPicture(pf::Element& image, std::string_view fileName) {
    pf::Image& picture = image.AddImage();
    picture.ReleaseTexture();
    // Decoded at the size it is shown, not larger: the element's box at first, then the previous picture
    // as the screen scaled it into that box (its longer side fills the box).
    const float shown =
        std::max(std::abs(image.size.x * image.scale.x), std::abs(image.size.y * image.scale.y));
    const int side = static_cast<int>(std::ceil(shown));
    pf::TexturePtr texture = GameContent::LoadQuestionTexture(fileName, side, side);
    if (!texture) return;
    picture.SetTexture(std::move(texture));
    picture.SetNativeSize();
}

void ReleaseQuestionPictureAfter(pf::Component& owner, pf::Element& image, double seconds) {
    pf::Image* picture = image.GetImage();
    if (!picture || !picture->HasTexture()) return;
    std::weak_ptr<pf::Texture> shown = picture->GetTexture();
    std::weak_ptr<pf::LifeToken> alive = image.Weak();
    owner.Invoke(seconds, [picture, shown, alive] {
        if (!pf::IsAlive(alive) || shown.expired() || picture->GetTexture() != shown.lock()) return;
        picture->ReleaseTexture();
    });
}
