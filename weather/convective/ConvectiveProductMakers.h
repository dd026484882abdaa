#pragma once

class WxDataManager;

/// Lets the weather data manager build the nowcast, the ConRad icon and flight parts and the
/// ConRad product over its parts; the composition root calls it before activating the manager.
void installConvectiveProductMakers(WxDataManager& manager);
