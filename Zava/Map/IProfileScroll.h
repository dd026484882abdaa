#pragma once

/// The vertical profile as its scroll animation moves it.
class IProfileScroll {
public:
    virtual ~IProfileScroll() = default;
    /// The user's scroll offset in pixels.
    virtual void setUserScroll(int pixels) = 0;
};
