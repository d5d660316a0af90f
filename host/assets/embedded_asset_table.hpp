#pragma once

#include "assets/asset_table.hpp"

namespace studara::assets {

// The interface files of src/, packed into the executable at build time.
AssetTable embedded_asset_table();

}  // namespace studara::assets
