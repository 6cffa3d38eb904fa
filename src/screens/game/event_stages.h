#pragma once

namespace pf {
class Element;
}
class GameController;

// The two event stages (pick the earlier of two events; put four events in order), built hidden under the
// question area with their controllers and states; they set GameController's PickEarliest and ArrangeEvents.
pf::Element& BuildPickEarliestStage(pf::Element& questionArea, GameController& gameController);
pf::Element& BuildArrangeEventsStage(pf::Element& questionArea, GameController& gameController);
