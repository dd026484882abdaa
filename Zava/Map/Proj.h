#pragma once

/// The base of the map's projections.
class Proj {
public:
    virtual ~Proj() = default;
};
