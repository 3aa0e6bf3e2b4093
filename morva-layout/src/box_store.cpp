/*
 * Instantiates the box store's BlockStore with the sizes that box_store.hpp's Store uses.
 */
#include "morva-layout/src/box_store.hpp"

#include "morva-types/src/block_store_slow.hpp"

template class morva_types::block_store::BlockStore<morva_layout::box_store::kUnitBytes, 10,
                                                    128 * 1024>;
