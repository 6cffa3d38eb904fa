#pragma once

// Implemented by a screen's top bar: the data owner calls UpdateValues on every live one after a change of
// the stored progress, so the numbers never lag behind a save.
class ProgressDisplay {
public:
    virtual void UpdateValues() = 0;

protected:
    ~ProgressDisplay() = default;
};
