#pragma once

#include "Zava/Map/Layers/LayerTextProducts.h"

/// The aircraft positions the ConRad product reports from radar, turned to their headings.
class LayerRadarATPoints : public LayerTextProducts {
public:
    LayerRadarATPoints(std::string name, LoadItems loadItems, OpenTextWindow openTextWindow,
                       IsTextWindowOpen isTextWindowOpen, DeclutterIndex& index);

    void reloadData() override;
};
