/*
 * Defines the small-block store's slow paths once, by instantiating it with block_store_slow.hpp
 * included.
 */
#include "morva-types/src/block_store.hpp"

#include "morva-types/src/block_store_slow.hpp"

// Arguments must match SmallBlocks, so that its slow paths are defined here.
template class morva_types::block_store::BlockStore<32, 10, 128 * 1024>;
