#pragma once
// What stands behind a NavMesh, for the navigation module's own sources (the crowd steers
// over the same Detour mesh). Detour types are only declared here; their headers stay in the
// .cpp files.

#include <memory>

#include "platform/nav/nav_mesh.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace nw {

struct NavMesh::Impl {
    struct FreeMesh {
        void operator()(dtNavMesh* mesh) const;
    };
    struct FreeQuery {
        void operator()(dtNavMeshQuery* query) const;
    };

    Impl();
    ~Impl();

    std::unique_ptr<dtNavMesh, FreeMesh> mesh;
    std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
    std::unique_ptr<dtQueryFilter> filter;  // every walkable polygon, all at cost 1
    NavBakeSettings settings;
    int polygon_count = 0;
};

// Polygon flags the bake gives and the queries ask for.
inline constexpr unsigned short nav_walkable_flag = 1;

}  // namespace nw
