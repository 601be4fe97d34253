// The navigation library's WebAssembly build, driven for platform/web/WebNavigation.cpp. It is a
// module of its own, with its own memory: the game hands it a floor as JSON once per bake, and
// per step gets every agent's position and velocity back in one copy into the game's memory.
// The library loads before the game's main() runs, so every call here is synchronous.
Module.navigation = (function() {
  var R = null, detour = null, loadError = 'the navigation library has not loaded';
  var worlds = [];

  function ok(status) { return detour.statusSucceed(status); }

  function filled(Type, values) {
    var a = new R[Type]();
    a.copy(values, values.length);
    return a;
  }

  // The mesh and its query are the package's wrappers, whose destroy() frees what they hold;
  // the crowd and the filter are the library's own types.
  function free(world) {
    ['crowd', 'query', 'mesh', 'filter'].forEach(function(key) {
      var o = world[key];
      if (!o) return;
      if (key === 'query' || key === 'mesh') o.destroy();
      R.destroy(o);
      world[key] = null;
    });
  }

  // The steps of a solo bake, as the native backend takes them, with the numbers the game hands
  // over (NavBakeSettings.h); the reason when one fails.
  function bake(world, input) {
    var c = input.config, recast = new R.Recast();
    var ctx = new R.rcContext();
    var made = [];  // what the bake allocates, freed in reverse when it ends
    function own(obj, release) {
      made.push(function() { (release || R.destroy)(obj); });
      return obj;
    }
    function array(obj) {
      return own(obj, function(a) {
        a.free();
        R.destroy(a);
      });
    }
    // The library's own allocations go back through its own free calls.
    function recastOwned(obj, freeName) { return own(obj, function(o) { recast[freeName](o); }); }
    try {
      var nverts = input.verts.length / 3, ntris = input.tris.length / 3;
      var verts = array(filled('FloatArray', input.verts));
      var tris = array(filled('IntArray', input.tris));
      var areas = array(new R.UnsignedCharArray());
      areas.resize(ntris);
      for (var i = 0; i < ntris; ++i) areas.set(i, 0);
      var solid = recastOwned(recast.allocHeightfield(), 'freeHeightfield');
      if (!recast.createHeightfield(ctx, solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
        return 'out of memory for the heightfield';
      recast.markWalkableTriangles(ctx, c.walkableSlopeAngle, verts, nverts, tris, ntris, areas);
      if (!recast.rasterizeTriangles(ctx, verts, nverts, tris, areas, ntris, solid, c.walkableClimb))
        return 'could not rasterise the floor';
      recast.filterLowHangingWalkableObstacles(ctx, c.walkableClimb, solid);
      recast.filterLedgeSpans(ctx, c.walkableHeight, c.walkableClimb, solid);
      recast.filterWalkableLowHeightSpans(ctx, c.walkableHeight, solid);

      var chf = recastOwned(recast.allocCompactHeightfield(), 'freeCompactHeightfield');
      var contours = recastOwned(recast.allocContourSet(), 'freeContourSet');
      var poly = recastOwned(recast.allocPolyMesh(), 'freePolyMesh');
      var detail = recastOwned(recast.allocPolyMeshDetail(), 'freePolyMeshDetail');
      if (!recast.buildCompactHeightfield(ctx, c.walkableHeight, c.walkableClimb, solid, chf) ||
          !recast.erodeWalkableArea(ctx, c.walkableRadius, chf) ||
          !recast.buildDistanceField(ctx, chf) ||
          !recast.buildRegions(ctx, chf, c.borderSize, c.minRegionArea, c.mergeRegionArea) ||
          !recast.buildContours(ctx, chf, c.maxSimplificationError, c.maxEdgeLen, contours,
                                c.contourFlags) ||
          !recast.buildPolyMesh(ctx, contours, c.maxVertsPerPoly, poly) ||
          !recast.buildPolyMeshDetail(ctx, poly, chf, c.detailSampleDist, c.detailSampleMaxError,
                                      detail))
        return 'could not build the navigation mesh';
      if (poly.get_npolys() === 0) return 'nothing walkable in the floor';
      for (var p = 0; p < poly.get_npolys(); ++p) poly.set_flags(p, input.polyFlags);

      var params = own(new R.dtNavMeshCreateParams());
      var builder = own(new R.DetourNavMeshBuilder());
      builder.setPolyMeshCreateParams(params, poly);
      builder.setPolyMeshDetailCreateParams(params, detail);
      params.set_walkableHeight(input.agentHeight);
      params.set_walkableRadius(input.agentRadius);
      params.set_walkableClimb(input.climb);
      for (var k = 0; k < 3; ++k) {
        params.set_bmin(k, poly.get_bmin(k));
        params.set_bmax(k, poly.get_bmax(k));
      }
      params.set_cs(c.cs);
      params.set_ch(c.ch);
      params.set_buildBvTree(true);
      var data = builder.createNavMeshData(params);
      if (!data.get_success()) return 'could not pack the navigation mesh';
      world.mesh = new R.NavMesh();
      if (!world.mesh.initSolo(data.get_navMeshData())) return 'could not load the navigation mesh';
      world.query = new R.NavMeshQuery();
      world.crowd = new R.dtCrowd();
      if (!ok(world.query.init(world.mesh, input.queryNodes)) ||
          !world.crowd.init(input.maxAgents, input.agentRadius, world.mesh.getNavMesh()))
        return 'out of memory for the crowd';
      world.filter = new R.dtQueryFilter();
      world.filter.setIncludeFlags(input.includeFlags);
      world.filter.setExcludeFlags(0);
      var a = input.avoidance, avoid = world.crowd.getObstacleAvoidanceParams(a.slot);
      avoid.set_velBias(a.velBias);
      avoid.set_adaptiveDivs(a.adaptiveDivs);
      avoid.set_adaptiveRings(a.adaptiveRings);
      avoid.set_adaptiveDepth(a.adaptiveDepth);
      world.crowd.setObstacleAvoidanceParams(a.slot, avoid);
      world.search = input.search;
      world.settling = {};
      return '';
    } finally {
      made.reverse().forEach(function(release) { release(); });
      R.destroy(ctx);
      R.destroy(recast);
    }
  }

  // The floor point nearest p: [ref, x, y, z], or null when none is within the search box.
  function nearest(world, p) {
    var ref = new R.UnsignedIntRef(), at = new R.Vec3(), over = new R.BoolRef();
    try {
      var status = world.query.findNearestPoly(p, world.search, world.filter, ref, at, over);
      var r = ref.get_value();
      return ok(status) && r ? [r, at.get_x(), at.get_y(), at.get_z()] : null;
    } finally {
      R.destroy(ref);
      R.destroy(at);
      R.destroy(over);
    }
  }

  // The library's agent states: a standing agent is parked (the state the library gives agents
  // off the mesh) after the crowd step that settles it, as on the native backend.
  var PARKED = 0, WALKING = 1;

  function halt(a) {
    for (var k = 0; k < 3; ++k) {
      a.set_vel(k, 0);
      a.set_dvel(k, 0);
      a.set_nvel(k, 0);
    }
  }

  function parkSettled(world) {
    var settling = world.settling;
    world.settling = {};
    Object.keys(settling).forEach(function(i) {
      var a = world.crowd.getEditableAgent(+i);
      if (!a.get_active() || a.get_targetState() !== 0) return;
      a.set_state(PARKED);
      halt(a);
    });
  }

  function valid(world, agent) {
    return world && world.crowd && agent >= 0 && agent < world.crowd.getAgentCount() &&
           world.crowd.getAgent(agent).get_active();
  }

  return {
    load: function(url) {
      return import(url).then(function(m) { return m.default(); }).then(
          function(r) {
            R = r;
            detour = new R.Detour();
            loadError = '';
          },
          function(e) { loadError = 'the navigation library did not load: ' + (e.message || e); });
    },
    create: function() {
      worlds.push({});
      return worlds.length - 1;
    },
    destroy: function(id) {
      if (R && worlds[id]) free(worlds[id]);
      worlds[id] = null;
    },
    // The reason when nothing walkable came of the input; empty on success.
    bake: function(id, json) {
      if (!R) return loadError;
      var world = worlds[id];
      free(world);
      var error = bake(world, JSON.parse(json));
      if (error) free(world);
      return error;
    },
    addAgent: function(id, x, y, z, p) {
      var world = worlds[id];
      if (!R || !world.crowd) return -1;
      var at = nearest(world, [x, y, z]);
      if (!at) return -1;
      var params = new R.dtCrowdAgentParams();
      params.set_radius(p.radius);
      params.set_height(p.height);
      params.set_maxAcceleration(p.acceleration);
      params.set_maxSpeed(p.speed);
      params.set_collisionQueryRange(p.collisionQueryRange);
      params.set_pathOptimizationRange(p.pathOptimizationRange);
      params.set_separationWeight(p.separationWeight);
      params.set_updateFlags(p.updateFlags);
      params.set_obstacleAvoidanceType(p.obstacleAvoidanceType);
      params.set_queryFilterType(p.queryFilterType);
      var agent = world.crowd.addAgent(at.slice(1), params);
      R.destroy(params);
      if (agent >= 0) world.settling[agent] = true;  // it stands until sent somewhere
      return agent;
    },
    removeAgent: function(id, agent) {
      if (!valid(worlds[id], agent)) return;
      worlds[id].crowd.removeAgent(agent);
      delete worlds[id].settling[agent];
    },
    setDestination: function(id, agent, x, y, z) {
      var world = worlds[id];
      if (!valid(world, agent)) return false;
      var at = nearest(world, [x, y, z]);
      if (!at) return false;
      world.crowd.getEditableAgent(agent).set_state(WALKING);
      delete world.settling[agent];
      return world.crowd.requestMoveTarget(agent, at[0], at.slice(1));
    },
    // Standing means standing: the crowd would otherwise let it coast. It stands at `at`, where
    // the game sees it between two crowd steps; the crowd's corridor follows it there in the
    // next step, after which it is parked.
    stop: function(id, agent, at) {
      var world = worlds[id];
      if (!valid(world, agent)) return;
      world.crowd.resetMoveTarget(agent);
      var a = world.crowd.getEditableAgent(agent);
      a.set_state(WALKING);
      halt(a);
      for (var k = 0; k < 3; ++k) a.set_npos(k, at[k]);
      world.settling[agent] = true;
    },
    setSpeed: function(id, agent, speed) {
      var world = worlds[id];
      if (!valid(world, agent)) return;
      var p = world.crowd.getAgent(agent).get_params();
      p.set_maxSpeed(speed);
      world.crowd.updateAgentParameters(agent, p);
    },
    // One crowd step; the game's clock calls it at the crowd's rate.
    step: function(id, seconds) {
      var world = worlds[id];
      if (!world.crowd || seconds <= 0) return;
      world.crowd.update(seconds, null);
      parkSettled(world);
    },
    // Writes position and velocity of the agents 0..count-1, 6 floats each, at the game's
    // address out.
    read: function(id, out, count) {
      var crowd = worlds[id].crowd;
      out >>= 2;
      if (!crowd) return;
      var n = Math.min(count, crowd.getAgentCount());
      for (var i = 0; i < n; ++i) {
        var a = crowd.getAgent(i);
        if (!a.get_active()) continue;
        for (var k = 0; k < 3; ++k) {
          HEAPF32[out + 6 * i + k] = a.get_npos(k);
          HEAPF32[out + 6 * i + 3 + k] = a.get_vel(k);
        }
      }
    },
  };
})();

Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function() {
  addRunDependency('navigation');
  Module.navigation.load('./recast-navigation.wasm.js').then(function() {
    removeRunDependency('navigation');
  });
});
