#pragma once

namespace kiteline {

// A node's level in its tree, derived from the tree and never stored; styles are chosen by it.
enum class NodeType { root, main, sub };

}
