#include "screens/ui/ui_kit.h"

#include "platform/texture.h"

namespace ui_kit {

pf::Element& AddBox(pf::Element& parent, std::string name, pf::Vec2 position, pf::Vec2 size) {
    pf::Element& e = parent.AddChild(std::move(name));
    e.anchoredPosition = position;
    e.size = size;
    return e;
}

pf::Element& AddPanel(pf::Element& parent, std::string name, pf::Vec2 position, pf::Vec2 size,
                      pf::Color color, float corner) {
    pf::Element& e = AddBox(parent, std::move(name), position, size);
    pf::Image& image = e.AddImage();
    image.color = color;
    image.cornerRadius = corner;
    return e;
}

pf::Text& AddLabel(pf::Element& parent, std::string name, std::string text, pf::Vec2 position, pf::Vec2 size,
                   float fontSize, bool bold, pf::Color color) {
    pf::Element& e = AddBox(parent, std::move(name), position, size);
    pf::Text& label = e.AddText();
    label.SetText(std::move(text));
    label.fontSize = fontSize;
    label.bold = bold;
    label.color = color;
    return label;
}

pf::Button& AddButton(pf::Element& parent, std::string name, std::string caption, pf::Vec2 position,
                      pf::Vec2 size, pf::Color color, float fontSize) {
    pf::Element& e = AddPanel(parent, std::move(name), position, size, color, 18);
    pf::Element& label = e.AddChild("Text");
    label.Stretch();
    pf::Text& text = label.AddText();
    text.SetText(std::move(caption));
    text.fontSize = fontSize;
    text.bold = true;
    text.wrap = false;
    return e.AddButton();
}

pf::Image& AddPicture(pf::Element& parent, std::string name, std::string_view resource, pf::Vec2 position,
                      pf::Vec2 size) {
    pf::Element& e = AddBox(parent, std::move(name), position, size);
    pf::Image& image = e.AddImage();
    image.SetTexture(pf::LoadResource(resource));
    image.preserveAspect = true;
    image.catchesTouches = false;
    return image;
}

pf::Element& AddFullScreen(pf::Element& parent, std::string name) {
    pf::Element& e = parent.AddChild(std::move(name));
    e.Stretch();
    return e;
}

void DefineHouseStates(pf::Element& element) {
    pf::motion::DefineHouseStates(element);
    element.DefineState("visible", pf::motion::Visible());
}

}  // namespace ui_kit
