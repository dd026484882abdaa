#pragma once

#include "framework/config/WxProductSettings.h"

#include <vector>

/// The view that holds the weather downloader: hands out the downloader's product
/// list, and nothing when it holds no downloader.
class IWxProductsView {
public:
    virtual void getProducts(std::vector<WxProductSetting>& products) = 0;

protected:
    ~IWxProductsView() = default;
};
