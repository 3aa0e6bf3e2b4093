/*
 * Instantiates the parse-node block store here, with the definitions from block_store_slow.hpp.
 */
#include "morva-parser/src/node_store.hpp"

#include "morva-types/src/block_store_slow.hpp"

// The arguments must match node_store::Store's, or another type is instantiated.
template class morva_types::block_store::BlockStore<morva_parser::node_store::kNodeBytes, 7,
                                                    64 * 1024>;
