#pragma once

namespace executor {

// What the server a connection is open to says about itself: a single server, or a node of a
// cluster that is ready to take requests or not (it lost the others and waits for them), with
// the number of members the node sees.
struct NodeState {
    bool cluster = false;
    bool ready = true;
    int clusterSize = 0;

    bool operator==(const NodeState& other) const {
        return cluster == other.cluster && ready == other.ready && clusterSize == other.clusterSize;
    }
    bool operator!=(const NodeState& other) const { return !(*this == other); }
};

} // namespace executor
