#pragma once

class WxDataManager;

/// Lets the weather data manager build the airport weather, SIGMET and PIREP products;
/// the composition root calls it before activating the manager.
void installTextProductMakers(WxDataManager& manager);
