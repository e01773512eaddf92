// The actor subsystem's hot paths, each against a reference in the same run:
// - loading the demo actor set (actor_defs.xml and its models through the
//   file system) against Cal3D's own file loader reading the same models;
// - the per-frame motion pass for 1000 walking actors, against the same
//   pass over actors without models (the cost of Cal3D's animation update);
// - the visible-list build for 1000 actors, against copying every slot
//   without the box test;
// - skinning one 5000-vertex submesh with Cal3D's renderer (vertices per
//   second), against a plain loop that moves every vertex by its bone.
// "ratio" is our time / the reference's time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "../tools/cal3d_models.h"
#include "actors/actor_draw.h"
#include "actors/actors.h"
#include "actors/cal3d_io_wrapper.h"
#include "actors/cal3d_wrapper.h"
#include "base/asc.h"
#include "bench_main.h"
#include "client/main.h"
#include "io/fileutil.h"
#include "io/qvpathwrapper.h"
#include "io/xmlcallbacks.h"
#include "io/zip_archives.h"
#include "world/frustum.h"

namespace
{

typedef std::chrono::steady_clock clock_type;

void start_data_tree()
{
	static bool started = false;
	if (started)
		return;
	started = true;
	init_crc_tables();
	init_zip_archives();
	xml_register_qv_input_callbacks();
	my_strcp(datadir, QV_DATA_DIR "/");
	init_actors_list();
	load_actor_defs();
}

template <typename Fn> double seconds_of(Fn fn, int runs)
{
	auto start = clock_type::now();
	for (int i = 0; i < runs; i++)
		fn();
	return std::chrono::duration<double>(clock_type::now() - start).count() / runs;
}

void BM_LoadDemoActors(benchmark::State &state)
{
	start_data_tree();
	auto ours = [] { load_actor_defs(); };
	for (auto _ : state)
		ours();
	const std::string data = QV_DATA_DIR "/actors/";
	auto reference = [&] {
		for (const char *folder : {"humanoid", "creature", "bird"}) {
			std::string dir = data + folder + "/";
			std::string skeleton = std::string(folder) == "humanoid" ? "medium.csf"
					       : std::string(folder) == "creature" ? "canine.csf" : "bird.csf";
			CalCoreModel model("Model");
			CalCoreSkeletonPtr s = CalLoader::loadCoreSkeleton(dir + skeleton);
			model.setCoreSkeleton(s.get());
			CalCoreMeshPtr mesh = CalLoader::loadCoreMesh(dir + "body.cmf");
			model.addCoreMesh(mesh.get());
			for (const char *anim : {"walk.caf", "idle.caf", "attack.caf", "death.caf"}) {
				CalCoreAnimationPtr a = CalLoader::loadCoreAnimation(dir + anim);
				model.addCoreAnimation(a.get());
				release_core_animation_tracks(a.get());
			}
		}
	};
	double our_time = seconds_of(ours, 20), reference_time = seconds_of(reference, 20);
	state.counters["ratio"] = our_time / reference_time;
}
BENCHMARK(BM_LoadDemoActors)->Unit(benchmark::kMillisecond);

// 1000 humanoids on a 40 x 25 grid, each with ten steps queued.
void make_crowd(bool with_models)
{
	remove_all_actors();
	for (int i = 0; i < MAX_ACTORS; i++) {
		std::vector<uint8_t> p(20, 0);
		int id = i + 1, x = 10 + (i % 40) * 3, y = 10 + (i / 40) * 3;
		p[0] = id & 0xFF, p[1] = id >> 8, p[2] = x & 0xFF, p[3] = x >> 8, p[4] = y & 0xFF, p[5] = y >> 8;
		p[10] = 1;
		const char name[] = "Foule";
		p.insert(p.begin() + 17, name, name + sizeof(name));
		p.resize(17 + sizeof(name));
		int slot = handle_add_new_actor(p.data(), static_cast<int>(p.size()));
		if (slot < 0)
			continue;
		if (!with_models) {
			free_calmodel(actors_list[slot]->calmodel);
			actors_list[slot]->calmodel = nullptr;
		}
		for (int k = 0; k < 10; k++)
			queue_actor_command(id, static_cast<uint8_t>(20 + (k % 2) * 2));
	}
	own_actor = actors_list[0];
}

double motion_frames(int frames)
{
	auto start = clock_type::now();
	for (int f = 0; f < frames; f++) {
		cur_time += 16;
		if (f % 4 == 0) {
			SDL_mutexP(actors_list_mutex);
			start_queued_actor_commands();
			SDL_mutexV(actors_list_mutex);
			update_actors_state();
		}
		advance_actor_motion();
	}
	return std::chrono::duration<double>(clock_type::now() - start).count() / frames;
}

void BM_MotionPass1000(benchmark::State &state)
{
	start_data_tree();
	make_crowd(true);
	last_motion_time = cur_time;
	for (auto _ : state)
		motion_frames(1);
	make_crowd(true);
	double ours = motion_frames(60);
	make_crowd(false);
	double reference = motion_frames(60);
	state.counters["ratio"] = ours / reference;
	remove_all_actors();
}
BENCHMARK(BM_MotionPass1000)->Unit(benchmark::kMicrosecond);

void BM_VisibleList1000(benchmark::State &state)
{
	start_data_tree();
	make_crowd(true);
	// A view over a quarter of the crowd.
	float clip[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.01f, 0, -2.0f, -2.0f, 0, 1};
	calculate_frustum_planes(main_frustum_planes, clip);
	for (auto _ : state) {
		build_near_actors_list(0);
		benchmark::DoNotOptimize(near_actors_count);
	}
	state.counters["visible"] = near_actors_count;
	double ours = seconds_of([] { build_near_actors_list(0); }, 200);
	double reference = seconds_of(
		[] {
			int n = 0;
			for (int i = 0; i < actors_count; i++)
				if (actors_list[i]) {
					near_actors[n].slot = i;
					near_actors[n].actor_type = actors_list[i]->actor_type;
					actors_list[i]->banner_height = actors_list[i]->bbox_max[2];
					n++;
				}
			near_actors_count = n;
			benchmark::DoNotOptimize(near_actors_count);
		},
		200);
	state.counters["ratio"] = ours / reference;
	remove_all_actors();
}
BENCHMARK(BM_VisibleList1000)->Unit(benchmark::kMicrosecond);

void BM_Skinning5000(benchmark::State &state)
{
	start_data_tree();
	CalCoreModel *core = actors_defs[1].core_model;
	static int dense = core->addCoreMesh(qvmodels::make_dense_mesh(5000).get());
	CalModel model(core);
	model.attachMesh(dense);
	model.getMixer()->blendCycle(actors_defs[1].frames[cal_actor_walk_frame].anim_index, 1.0f, 0.0f);
	model.update(0.3f);
	CalRenderer *renderer = model.getRenderer();
	renderer->beginRendering();
	renderer->selectMeshSubmesh(0, 0);
	int vertices = renderer->getVertexCount();
	std::vector<float> out(vertices * 3);
	for (auto _ : state)
		benchmark::DoNotOptimize(renderer->getVertices(out.data()));
	state.SetItemsProcessed(state.iterations() * vertices);
	double ours = seconds_of([&] { renderer->getVertices(out.data()); }, 500);
	renderer->endRendering();
	// The reference: every vertex turned and moved by its bone's matrix.
	CalCoreSubmesh *submesh = core->getCoreMesh(dense)->getCoreSubmesh(0);
	CalBone *bone = model.getSkeleton()->getBone(0);
	const CalMatrix &m = bone->getTransformMatrix();
	const CalVector &t = bone->getTranslationBoneSpace();
	double reference = seconds_of(
		[&] {
			float *o = out.data();
			for (const CalCoreSubmesh::Vertex &v : submesh->getVectorVertex()) {
				const CalVector &p = v.position;
				o[0] = m.dxdx * p.x + m.dxdy * p.y + m.dxdz * p.z + t.x;
				o[1] = m.dydx * p.x + m.dydy * p.y + m.dydz * p.z + t.y;
				o[2] = m.dzdx * p.x + m.dzdy * p.y + m.dzdz * p.z + t.z;
				o += 3;
			}
			benchmark::DoNotOptimize(out.data());
		},
		500);
	state.counters["vertices"] = vertices;
	state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_Skinning5000)->Unit(benchmark::kMicrosecond);

} // namespace

QV_BENCHMARK_MAIN();
