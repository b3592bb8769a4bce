#pragma once

// Something held exactly while a sitting's countdown runs: the computer awake, the desktop's
// notifications quiet, the sitting known to other instances. Its owner hands it to the sitting.
class WhileSitting
{
public:
    virtual ~WhileSitting() = default;

    // Message thread: the countdown runs now, or no longer does.
    virtual void setSitting (bool) = 0;
};
