// Drawing actors: every pass of the world that shows actors (normal view,
// reflection, shadow map, shadowed view, creation preview) calls
// draw_all_actors once. It rebuilds the list of the actors visible in the
// current frustum (their model-space box turned and moved, actors of
// another non-zero map cluster than the player's left out), sorts it by
// type and draws it in three passes: solid, alpha-tested, blended (ghosts
// and invisible actors). Models are skinned in software by Cal3D's
// renderer into one set of static buffers; a submesh larger than them is
// refused with a log line, never written past. Then the banners. Main
// thread, without the actor lock (the main thread is the only writer).
#ifndef QV_ACTORS_ACTOR_DRAW_H
#define QV_ACTORS_ACTOR_DRAW_H

#include <atomic>
#include <cstdint>

struct actor;

const int MAX_SKINNED_VERTICES = 30000;
const int MAX_SKINNED_TRIANGLES = 50000;
const int weapon_anchor_bone = 26;
const int shield_anchor_bone = 21;

struct near_actor
{
	int slot;
	int selectable;
	uint32_t buffs;
	int actor_type;
	int alpha_tested;
	int ghost;
};

// Per frame (rebuilt by every draw_all_actors).
extern near_actor near_actors[];
extern int near_actors_count;
// The other players in view and the mean of their squared distances (world
// units) to the own actor; the sound stream thread reads them.
extern std::atomic<int> near_enhanced_count;
extern std::atomic<float> near_enhanced_mean_sq_dist;

// Draw modes.
enum { ACTOR_DRAW_NORMAL = 0, ACTOR_DRAW_REFLECTION = 1, ACTOR_DRAW_SHADOW_MAP = 2, ACTOR_DRAW_SHADOWED = 3 };

void draw_all_actors(int draw_banners, int mode);
void draw_actor_model(actor *a, int use_normals, int use_textures, int allow_glow);
void draw_actor_meshes(actor *a, int use_normals, int use_textures, int allow_glow);
// The visible list of the current frustum (the first step of
// draw_all_actors); which: 0 main view, 1 shadow, 2 reflection.
void build_near_actors_list(unsigned int which);
// How many submeshes were refused for their size since the start.
int refused_submesh_count();

#endif
