/*
 * Bakes triangles into a Detour navigation mesh with Recast and answers nearest-point and path
 * queries on it. A bake validates its input, voxelises the triangles, strips cells the agent
 * cannot stand on, and turns what is left into regions, contours, polygons and finally Detour's
 * data block. The result is installed only after the last step succeeds, so queries see either a
 * complete mesh or none. Flags set on the polygons during the bake are what the query filter later
 * tests.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/nav/nav_mesh_impl.h"

namespace nw {

// There is no default case, so compilers that warn about unhandled enumerators point out a new
// status; a value outside the enum reads "unknown".
const char* nav_status_name(NavStatus status) {
    switch (status) {
        case NavStatus::Ok: return "ok";
        case NavStatus::NoWalkableGeometry: return "no walkable geometry";
        case NavStatus::InvalidGeometry: return "invalid geometry";
        case NavStatus::InvalidSettings: return "invalid settings";
        case NavStatus::TooLarge: return "too large";
        case NavStatus::BakeFailed: return "bake failed";
        case NavStatus::NoMesh: return "no mesh";
        case NavStatus::OffMesh: return "off the mesh";
        case NavStatus::NoPath: return "no path";
    }
    return "unknown";
}

float NavPath::length() const {
    float total = 0;
    // Starting at 1 makes a path of no corners or a single corner 0 long.
    for (size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
    return total;
}

// [SECTION] the Detour objects

void NavMesh::Impl::FreeMesh::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::Impl::FreeQuery::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

// A polygon passes only if it carries the walkable flag; one whose flags are 0 is invisible to
// queries.
NavMesh::Impl::Impl() : filter(std::make_unique<dtQueryFilter>()) {
    filter->setIncludeFlags(nav_walkable_flag);
    filter->setExcludeFlags(0);
}

NavMesh::Impl::~Impl() = default;

// These are defaulted here because destroying an Impl needs its full definition, which
// nav_mesh_impl.h provides.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() { impl_.reset(); }
bool NavMesh::empty() const { return !impl_; }
int NavMesh::polygon_count() const { return impl_ ? impl_->polygon_count : 0; }

// The reference points into the current mesh when there is one, so it must not be kept across a
// bake, a clear or a move.
const NavBakeSettings& NavMesh::settings() const {
    static const NavBakeSettings defaults;
    return impl_ ? impl_->settings : defaults;
}

// [SECTION] bake

namespace {

// The largest grid side in cells: a 1 km level at the default cell size. Beyond it one mesh
// would take gigabytes; such a level needs a coarser cell size.
constexpr int max_grid_side = 4096;
// Polygons searched per path query (and the corners a path may have).
constexpr int max_path_polygons = 1024;
// Size of the path search's node pool. A search that runs out returns the best route found so far,
// which find_path reports as partial.
constexpr int query_nodes = 2048;

// Keeps Recast's error lines for the bake's report.
class BakeContext : public rcContext {
public:
    // Logging has to be on for doLog to be called; the timers are not used.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

protected:
    // Drops warnings and progress messages and joins several errors as "first; second".
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// Recast objects have to go back through Recast's own free functions. Holding them with these
// deleters lets each early return in bake release what it had allocated.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Empty when the settings are usable, else what is wrong with them.
std::string check_settings(const NavBakeSettings& s) {
    // Both bounds are inclusive, and NaN or infinity is refused.
    auto in_range = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    if (!in_range(s.agent_radius, 0, 50)) return fmt::format("agent_radius must be 0 to 50 (got {})", s.agent_radius);
    if (!in_range(s.agent_height, 0.01f, 100)) return fmt::format("agent_height must be 0.01 to 100 (got {})", s.agent_height);
    if (!in_range(s.step_height, 0, 100)) return fmt::format("step_height must be 0 to 100 (got {})", s.step_height);
    if (!in_range(s.max_slope, 0, 89.9f)) return fmt::format("max_slope must be 0 to 89.9 degrees (got {})", s.max_slope);
    // The lower bounds on the cell sizes also keep bake's divisions away from zero.
    if (!in_range(s.cell_size, 0.05f, 5)) return fmt::format("cell_size must be 0.05 to 5 (got {})", s.cell_size);
    if (!in_range(s.cell_height, 0.05f, 5)) return fmt::format("cell_height must be 0.05 to 5 (got {})", s.cell_height);
    return {};
}

// Recast reads vertices through these indices without checking them, so a bad one has to be caught
// here: with 8 vertices, index 7 passes and 8 is refused.
std::string check_geometry(const NavGeometry& g) {
    if (g.indices.size() % 3 != 0)
        return fmt::format("{} indices is not a whole number of triangles", g.indices.size());
    const int count = static_cast<int>(g.vertices.size());
    for (size_t i = 0; i < g.indices.size(); ++i)
        if (g.indices[i] < 0 || g.indices[i] >= count)
            return fmt::format("index {} is {}, outside the {} vertices", i, g.indices[i], count);
    for (size_t i = 0; i < g.vertices.size(); ++i)
        if (!finite(g.vertices[i])) return fmt::format("vertex {} is not finite", i);
    return {};
}

NavBakeResult failure(NavStatus status, std::string detail) { return {status, std::move(detail)}; }

}  // namespace

// The old mesh goes first, so a failed bake leaves the object empty rather than keeping the
// previous mesh. A NavCrowd built on the old mesh holds a pointer to its Detour data and has to be
// recreated.
NavBakeResult NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
    impl_.reset();
    if (std::string problem = check_settings(settings); !problem.empty())
        return failure(NavStatus::InvalidSettings, std::move(problem));
    if (std::string problem = check_geometry(geometry); !problem.empty())
        return failure(NavStatus::InvalidGeometry, std::move(problem));
    if (geometry.empty()) return failure(NavStatus::NoWalkableGeometry, "no triangles");

    // At least one index exists by now and check_geometry has matched it to a vertex, so there is
    // a first element to point at.
    const float* verts = &geometry.vertices[0].x;
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "vertices are read as packed floats");
    const int nverts = static_cast<int>(geometry.vertices.size());
    const int* tris = geometry.indices.data();
    const int ntris = geometry.triangle_count();

    rcConfig cfg{};
    cfg.cs = settings.cell_size;
    cfg.ch = settings.cell_height;
    cfg.walkableSlopeAngle = settings.max_slope;
    // Rounding goes against the agent: clearance and radius up, climb down. With cells 0.25 high,
    // a height of 1.8 needs 8 cells and a step of 0.4 allows 1; with cells 0.3 wide, a radius of
    // 0.5 takes 2.
    cfg.walkableHeight = std::max(1, static_cast<int>(std::ceil(settings.agent_height / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.step_height / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agent_radius / cfg.cs));
    // Twelve world units expressed in cells, so border edges are split at about the same length
    // whatever the cell size.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits count cells, so their world size follows the cell size: 64 cells cover 16
    // square units at 0.5 but 4 at 0.25. Isolated regions below the first limit are dropped; those
    // below the second are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour refuses polygons with more than six vertices.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // A span's top is the first cell line above the surface, so the mesh would float up to
    // one cell height over the ground. With the grid half a cell off the multiples of the cell
    // height, ground at such a multiple (the usual level heights) tops out exactly half a cell
    // high, and the finished mesh is lowered by that half; other heights land within half a cell.
    const float half_cell = 0.5f * cfg.ch;
    // With a cell height of 0.25 and the lowest vertex at 0, the grid starts at -0.125. Ground at
    // 1.0 is then 4.5 cells up, its span tops out at cell 5, which is 1.125, and lowering by 0.125
    // gives 1.0 again.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - half_cell;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Tested before the heightfield is allocated, since its memory grows with width times height.
    if (cfg.width > max_grid_side || cfg.height > max_grid_side)
        return failure(NavStatus::TooLarge,
                       fmt::format("the level spans {} by {} cells of {} (at most {} a side); raise cell_size",
                                   cfg.width, cfg.height, cfg.cs, max_grid_side));
    // A flat level has no height; the heightfield still needs one cell.
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);

    // rcMarkWalkableTriangles only marks the triangles that are flat enough and leaves the rest
    // alone, so they have to start as unwalkable.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    BakeContext ctx;
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    // Stopping here separates a level with no upward-facing ground from one whose ground is too
    // narrow, which is only known once the polygons are built.
    if (std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) == areas.end())
        return failure(NavStatus::NoWalkableGeometry,
                       fmt::format("none of the {} triangles faces up within {} degrees", ntris, settings.max_slope));

    // Names the stage that failed and adds whatever errors Recast has logged by then.
    auto failed = [&](const char* stage) {
        return failure(NavStatus::BakeFailed,
                       ctx.errors.empty() ? std::string(stage) : fmt::format("{}: {}", stage, ctx.errors));
    };

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("heightfield");
    // Unwalkable triangles are rasterised too: walls and ceilings have to occupy cells in order to
    // block.
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb))
        return failed("rasterize");
    // The order matters. The first filter makes low obstacles such as kerbs walkable, which would
    // undo the ledge filter if it ran later. The ledge filter then removes spans beside drops
    // greater than the climb, and the last one removes spans without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return failed("compact heightfield");
    // The compact form holds all that later stages need, so the larger heightfield is released
    // early.
    solid.reset();
    // Shrinks the walkable area so that an agent's centre can follow its border without the body
    // touching a wall. With a radius of 2 cells, a strip 4 cells wide loses 2 from each side and
    // vanishes.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("erode");
    // Region building reads these distances, so they have to be computed after the erosion and
    // before the regions.
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failed("regions");

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failed("contours");
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return failed("polygons");
    if (pmesh->npolys == 0)
        return failure(NavStatus::NoWalkableGeometry,
                       fmt::format("no walkable area is wide enough for an agent of radius {} and height {}",
                                   settings.agent_radius, settings.agent_height));
    // Vertex indices are 16 bits wide with 0xffff reserved. Checking here gives advice the caller
    // can act on instead of a general failure from dtCreateNavMeshData.
    if (pmesh->nverts >= 0xffff)
        return failure(NavStatus::TooLarge, fmt::format("{} mesh vertices (fewer than 65535 fit); raise cell_size",
                                                        pmesh->nverts));
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    // Samples surface heights from the compact heightfield, which therefore has to live until this
    // call is done.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return failed("detail mesh");
    chf.reset();
    contours.reset();
    // Polygon vertices are stored as cell offsets from bmin, so moving the bounds moves them all.
    // Detail vertices are world coordinates and have to be lowered one by one.
    pmesh->bmin[1] -= half_cell;
    pmesh->bmax[1] -= half_cell;
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= half_cell;

    // Recast leaves the flags to the caller; without this step the filter would reject every
    // polygon.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? nav_walkable_flag : 0;

    // The parameters only borrow the arrays, so pmesh and dmesh must stay alive until
    // dtCreateNavMeshData has copied them.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, not the cell counts held in cfg.
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.step_height;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int data_size = 0;
    if (!dtCreateNavMeshData(&params, &data, &data_size)) return failed("mesh data");

    auto impl = std::make_unique<Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    if (!impl->mesh) {
        // No mesh owns the block yet, so it has to be freed by hand.
        dtFree(data);
        return failed("mesh");
    }
    // DT_TILE_FREE_DATA hands the block over to the mesh, which frees it when it is destroyed.
    if (dtStatusFailed(impl->mesh->init(data, data_size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh takes the data only when init succeeds
        return failed("mesh init");
    }
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), query_nodes))) return failed("query");
    impl->settings = settings;
    impl->polygon_count = pmesh->npolys;
    // From here on queries see the new mesh.
    impl_ = std::move(impl);
    return {NavStatus::Ok, {}};
}

// [SECTION] queries

NavPoint NavMesh::nearest_point(Vec3 point, Vec3 search_extents) const {
    if (!impl_) return {NavStatus::NoMesh, point};
    if (!finite(point) || !finite(search_extents)) return {NavStatus::OffMesh, point};
    const float extents[3] = {std::fabs(search_extents.x), std::fabs(search_extents.y), std::fabs(search_extents.z)};
    dtPolyRef ref = 0;
    Vec3 nearest = point;
    const dtStatus status = impl_->query->findNearestPoly(&point.x, extents, impl_->filter.get(), &ref, &nearest.x);
    // An empty box is not an error to Detour: the call succeeds with a zero reference, so both
    // have to be tested.
    if (dtStatusFailed(status) || !ref) return {NavStatus::OffMesh, point};
    return {NavStatus::Ok, nearest};
}

NavPath NavMesh::find_path(Vec3 from, Vec3 to) const {
    NavPath path;
    if (!impl_) return path;
    // Searching writes to the query's node pool although this method is const, so two searches on
    // one mesh must not run at the same time.
    const dtNavMeshQuery& query = *impl_->query;
    const dtQueryFilter* filter = impl_->filter.get();
    // The status is set ahead of each stage, so a plain return reports the right reason.
    path.status = NavStatus::OffMesh;
    if (!finite(from) || !finite(to)) return path;

    const float* extents = &default_search_extents.x;
    dtPolyRef start_ref = 0, end_ref = 0;
    Vec3 start = from, end = to;
    if (dtStatusFailed(query.findNearestPoly(&from.x, extents, filter, &start_ref, &start.x)) || !start_ref) return path;
    if (dtStatusFailed(query.findNearestPoly(&to.x, extents, filter, &end_ref, &end.x)) || !end_ref) return path;

    path.status = NavStatus::NoPath;
    std::vector<dtPolyRef> polys(max_path_polygons);
    int poly_count = 0;
    dtStatus status = query.findPath(start_ref, end_ref, &start.x, &end.x, filter, polys.data(), &poly_count,
                                     max_path_polygons);
    if (dtStatusFailed(status) || poly_count == 0) return path;
    // The polygon list ends short of the target when the target is unreachable, the node pool ran
    // out or the route exceeds the list. The end point then moves onto the last polygon, so the
    // corner search finishes inside the route.
    path.partial = polys[static_cast<size_t>(poly_count - 1)] != end_ref;
    if (path.partial)  // end where the reachable part comes closest to the target
        query.closestPointOnPoly(polys[static_cast<size_t>(poly_count - 1)], &end.x, &end.x, nullptr);

    std::vector<Vec3> corners(max_path_polygons);
    int corner_count = 0;
    // Pulls the route tight through the polygons. The corners include start and end, so a walk
    // with nothing to turn round gives just those two.
    status = query.findStraightPath(&start.x, &end.x, polys.data(), poly_count, &corners[0].x, nullptr, nullptr,
                                    &corner_count, max_path_polygons);
    if (dtStatusFailed(status) || corner_count == 0) return path;
    corners.resize(static_cast<size_t>(corner_count));
    path.corners = std::move(corners);
    path.status = NavStatus::Ok;
    return path;
}

}  // namespace nw
