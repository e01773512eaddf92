// The texture cache and the actor skins.
//
// Every texture is a handle (an index into texture_handles) that stays valid
// until shutdown. Registering a name reads nothing: the image is loaded and
// uploaded on the handle's first bind, and the texture type chosen at
// registration decides wrapping, filtering, the mipmap levels loaded and
// compression. Textures unused for five minutes lose their GL texture to the
// cache maintenance and load again on their next bind; a texture that failed
// to load once binds GL name 0 until the program exits. last_texture
// remembers the GL texture bound through the cache so that a repeated bind
// costs nothing; code that binds behind the cache's back sets it to -1.
//
// Actor skins (client only) are square pictures assembled from up to 23
// part files into one of 256 slots by two loader threads; the main thread
// uploads a finished picture at the slot's next bind and a rebuilt skin
// replaces the old one only when the actor code swaps it in. Each slot has
// its own mutex; the loader threads hold it only to take the names and to
// store the picture, never while reading files, and load_enhanced_actor
// alone holds two (always the lower slot first). The loader threads log to
// their own "load_actors" files.
//
// Everything that calls the GL runs on the main thread, which owns the
// context: all routines here except load_enhanced_actor_thread.
#ifndef QV_RENDER_TEXTURES_H
#define QV_RENDER_TEXTURES_H

#include <cstdint>

#include "base/cache.h"
#include "render/image.h"
#ifndef MAP_EDITOR
#include <SDL/SDL_mutex.h>

#include "base/queue.h"
#endif

const int TEXTURE_HANDLES_MAX = 8192; // also the handle of a full table
const int TEXTURE_NAME_SIZE = 128;

// What a texture is used for; decides how it is loaded.
enum texture_type {
	TEXTURE_INTERFACE = 0, // interface images, icons: first level, repeat
	TEXTURE_FONT = 1,      // all levels, clamped
	TEXTURE_PICTURE = 2,   // borders, pages, backgrounds: first level, clamped, compressed by the GL
	TEXTURE_WORLD = 3,     // objects, terrain, actors, sky: mipmapped, anisotropic, repeat
	TEXTURE_ATLAS = 4      // effect atlases (and any other value): all levels, clamped
};

// Requested GL formats of build_texture (not the image format codes).
enum texture_format_request {
	TEXTURE_FORMAT_KEEP = 0,
	TEXTURE_FORMAT_RGBA4 = 1,
	TEXTURE_FORMAT_RGB8 = 2,
	TEXTURE_FORMAT_RGB5 = 3,
	TEXTURE_FORMAT_RGBA8 = 4,
	TEXTURE_FORMAT_RGB5_A1 = 5,
	TEXTURE_FORMAT_A8 = 6,
	TEXTURE_FORMAT_L8 = 7,
	TEXTURE_FORMAT_LA8 = 8,
	TEXTURE_FORMAT_DXT1 = 9,
	TEXTURE_FORMAT_DXT3 = 10,
	TEXTURE_FORMAT_DXT5 = 11,
	TEXTURE_FORMAT_LATC1 = 12,
	TEXTURE_FORMAT_LATC2 = 13
};

struct texture_entry {
	char name[TEXTURE_NAME_SIZE]; // without extension
	cache_item *cache_ptr;        // this entry's item in texture_cache
	uint32_t id;                  // GL name; 0 while not loaded
	uint32_t hash;                // mem_hash of the name
	int32_t size;                 // bytes of all uploaded levels
	int32_t type;                 // a texture_type
	uint8_t failed;               // never loaded again
	uint8_t alpha;
};

// Whole run (init_texture_cache to free_texture_cache): the entries, how
// many are registered (handles 0 .. used - 1, never reused), the handles
// sorted by hash then name without case, and the cache of loaded textures.
extern texture_entry *texture_handles;
extern int texture_handles_used;
extern int texture_index[TEXTURE_HANDLES_MAX];
extern cache_record *texture_cache;

// Whole run: the GL texture last bound through the cache; -2 at start so
// that the first bind always reaches the GL.
extern int last_texture;

// Options read here (whole run, set through the option table): poor_man
// loads world textures from their second level on and builds small skins.
// The skin loader threads read it when they take a request: it changes
// through set_poor_man only.
extern int poor_man;
// Main thread: sets poor_man, under the skin requests' lock while the loader
// threads run.
void set_poor_man(int value);

// Also starts the skin slots and their loader threads (client). Called
// again, it frees the first table and cache and starts empty ones.
void init_texture_cache();
// Stops the loader threads and frees everything (shutdown).
void free_texture_cache();
// Deletes every loaded GL texture (skins included); the entries stay
// registered and load again on their next use with the options then set.
void unload_texture_cache();
// The same for one texture: a picture the next screens do not show gives
// its memory back at once instead of after the cache's five minutes.
void unload_texture(int handle);

// A handle from 0 to TEXTURE_HANDLES_MAX - 1, or TEXTURE_HANDLES_MAX when
// the table is full. A name registered before (its extension ignored)
// returns its handle and keeps its first type.
int load_texture_cached(const char *file_name, int type);
// The GL name, loading the image on first use; 0 on failure.
uint32_t get_texture_id(int handle);
int get_texture_alpha(int handle);
void bind_texture(int handle);
// Binds without consulting or changing last_texture (for use while another
// texture unit is active), also when the bind first loads the texture.
void bind_texture_unbuffered(int handle);
void bind_texture_id(uint32_t id);

// A new GL texture of all the image's levels, bound; 0 when the image's
// format or the requested one cannot be used. repeat picks GL_REPEAT over
// GL_CLAMP_TO_EDGE; format is a texture_format_request, which only changes
// uncompressed sources.
uint32_t build_texture(const image_record *image, int repeat, int min_filter, int anisotropy, int format);
// Deletes the GL texture *id (when not 0) and stores 0 there.
void delete_texture(uint32_t *id);
// The texture cache's compaction callback: deletes the entry's GL texture;
// returns the bytes freed.
int compact_texture(void *entry);

const int ENHANCED_ACTOR_TEXTURES = 24;
const int ENHANCED_ACTOR_NAME_SIZE = 128;

// The body parts of a multi-part actor, owned by its actor record: the
// mesh ids of the worn parts (-1 none) and 24 texture names. The skin calls
// read only the texture names, in this order: trousers texture and mask,
// boots texture and mask, shirt torso and arms textures, their masks, hands
// texture, head texture, hands mask, head mask, the bare head, torso, arms,
// legs and feet of the body skin, hair, weapon, shield, helmet, neck, cape,
// the bare hands. An empty name is an absent part; a name may carry an
// extension.
struct enhanced_actor
{
	int32_t legs_mesh, head_mesh, shirt_mesh, weapon_mesh, shield_mesh, helmet_mesh, neck_mesh, cape_mesh,
		boots_mesh;
	union {
		char textures[ENHANCED_ACTOR_TEXTURES][ENHANCED_ACTOR_NAME_SIZE];
		struct {
			char pants_tex[ENHANCED_ACTOR_NAME_SIZE], pants_mask[ENHANCED_ACTOR_NAME_SIZE];
			char boots_tex[ENHANCED_ACTOR_NAME_SIZE], boots_mask[ENHANCED_ACTOR_NAME_SIZE];
			char torso_tex[ENHANCED_ACTOR_NAME_SIZE], arms_tex[ENHANCED_ACTOR_NAME_SIZE];
			char torso_mask[ENHANCED_ACTOR_NAME_SIZE], arms_mask[ENHANCED_ACTOR_NAME_SIZE];
			char hands_tex[ENHANCED_ACTOR_NAME_SIZE], head_tex[ENHANCED_ACTOR_NAME_SIZE];
			char hands_mask[ENHANCED_ACTOR_NAME_SIZE], head_mask[ENHANCED_ACTOR_NAME_SIZE];
			char head_base[ENHANCED_ACTOR_NAME_SIZE], body_base[ENHANCED_ACTOR_NAME_SIZE];
			char arms_base[ENHANCED_ACTOR_NAME_SIZE], legs_base[ENHANCED_ACTOR_NAME_SIZE];
			char boots_base[ENHANCED_ACTOR_NAME_SIZE], hair_tex[ENHANCED_ACTOR_NAME_SIZE];
			char weapon_tex[ENHANCED_ACTOR_NAME_SIZE], shield_tex[ENHANCED_ACTOR_NAME_SIZE];
			char helmet_tex[ENHANCED_ACTOR_NAME_SIZE], neck_tex[ENHANCED_ACTOR_NAME_SIZE];
			char cape_tex[ENHANCED_ACTOR_NAME_SIZE], hands_tex_save[ENHANCED_ACTOR_NAME_SIZE];
		};
	};
};

#ifndef MAP_EDITOR
const int ACTOR_TEXTURE_SLOTS = 256; // also the handle of a full table
const int ACTOR_SKIN_PARTS = 24;
const int ACTOR_SKIN_NAME_SIZE = 128;
const int ACTOR_NAME_SIZE = 24;

// Slot states.
enum actor_texture_state {
	ACTOR_SKIN_REQUESTED = 0, // assembly requested (or nothing to do)
	ACTOR_SKIN_ASSEMBLING = 1,
	ACTOR_SKIN_ASSEMBLED = 2, // picture waits for its upload
	ACTOR_SKIN_REBUILT = 3,   // new_id waits to replace id
	ACTOR_SKIN_COMPLETE = 4
};

struct actor_texture_slot {
	char part_names[ACTOR_SKIN_PARTS][ACTOR_SKIN_NAME_SIZE]; // without extensions, zero-filled
	char actor_name[ACTOR_NAME_SIZE];
	SDL_mutex *mutex; // guards every other field
	image_record picture; // data null unless assembled and not uploaded
	uint32_t id;
	uint32_t new_id;
	uint32_t hash; // mem_hash of part_names
	int used;      // an actor holds the slot
	uint32_t last_use;
	int state; // an actor_texture_state
};

// Whole run (init_texture_cache to free_texture_cache): the slots, and the
// requests for the loader threads (slot pointers; a slot may be queued
// more than once).
extern actor_texture_slot *actor_texture_handles;
extern queue_record *actor_texture_queue;
// Option (whole run): a smaller number of slots that keep their skins.
extern int small_actor_texture_cache;
// How many of the lowest slots keep their textures after release: 32, 16
// with small_actor_texture_cache, 4 with poor_man, 1 with both; the two
// options' callbacks recompute it.
extern int cached_actor_texture_slots;

// A slot for the record's parts (the actor name may be null), queued for
// assembly unless it already holds them; ACTOR_TEXTURE_SLOTS when every
// slot is taken.
int load_enhanced_actor(const enhanced_actor *parts, const char *actor_name);
// Queues a rebuild when the part names changed; the old skin stays in use
// until use_ready_actor_texture.
void change_enhanced_actor(int slot, const enhanced_actor *parts);
// 1 when a skin texture was bound; uploads an assembled picture (bound from
// the next call on). The skin's alpha flag goes to *alpha when given.
int bind_actor_texture(int slot, char *alpha);
// 1 when a rebuilt skin is uploaded and waits to be swapped in.
int get_actor_texture_ready(int slot);
void use_ready_actor_texture(int slot);
// The actor no longer holds the slot.
void free_actor_texture(int slot);
// Deletes every skin texture and requests the held skins again.
void unload_actor_texture_cache();
// Body of each loader thread; done points to the stop flag.
int load_enhanced_actor_thread(void *done);

// Used by the texture cache's start and end.
void init_actor_texture_cache();
void free_actor_texture_cache();
#endif

#endif
