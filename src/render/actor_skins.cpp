// The actor skins of the texture module (render/textures.h): the slots, the
// loader threads and the assembly of a skin from its part files. The map
// editor has no actor skins.
#include "render/textures.h"

#ifndef MAP_EDITOR

#include <cstdlib>
#include <cstring>

#include <GL/gl.h>
#include <SDL/SDL_thread.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "base/hash.h"
#include "base/memory.h"
#include "base/qvloggingwrapper.h"
#include "platform/frame_clock.h"
#include "io/qvfilewrapper.h"
#include "render/image_loading.h"
#include "render/load_gl_extensions.h"

// Whole run (init_texture_cache to free_texture_cache): the slots and the
// requests for the loader threads.
actor_texture_slot *actor_texture_handles = nullptr;
queue_record *actor_texture_queue = nullptr;

// Whole run: the option and the slot count the option callbacks derive.
int small_actor_texture_cache = 0;
int cached_actor_texture_slots = 32;

namespace
{

const int loader_thread_count = 2;
const uint64_t scratch_size = 0x100000; // holds the largest blended region at scale 8
const uint64_t picture_alignment = 16;
const uint8_t picture_fill = 0xFF;
const uint32_t skin_units = 128; // side of the skin at scale 1
const int neck_part = 21;         // never part of the skin
const uint32_t rgba_bytes = 4;
const uint32_t block_side = 4;
const uint32_t small_block_bytes = 8; // DXT1
const uint32_t large_block_bytes = 16; // DXT3, DXT5
const uint32_t alpha_byte = 3;

// Scale sets: each member s is the bit of value s.
const uint32_t all_scales = 1 | 2 | 4 | 8;
const uint32_t poor_scales = 1 | 2;
const uint32_t largest_scale = 8;

// Whole run (init to free): the loader threads and their stop flag, which
// is read and written under the request queue's lock only.
SDL_Thread *loader_threads[loader_thread_count];
int stop_loaders = 0;

// One region of the skin in units of 1/128 of its side. A masked region
// shows its texture where the mask is opaque and the bare part under it
// elsewhere; part numbers index the slot's names (-1: none).
struct skin_region {
	int texture;
	int base;
	int mask;
	uint32_t x;
	uint32_t y;
	uint32_t width;
	uint32_t height;
};

const int masked_region_count = 6;
const int region_count = 12;
const skin_region skin_layout[region_count] = {
	{0, 15, 1, 39, 88, 40, 40},   // legs
	{2, 16, 3, 0, 88, 39, 40},    // feet
	{4, 13, 6, 79, 74, 49, 54},   // torso
	{5, 14, 7, 0, 48, 40, 40},    // arms
	{8, 23, 10, 34, 32, 16, 16},  // hands
	{9, 12, 11, 34, 0, 32, 32},   // head
	{17, -1, -1, 0, 0, 34, 48},   // hair
	{18, -1, -1, 89, 38, 39, 36}, // weapon
	{19, -1, -1, 50, 38, 39, 36}, // shield
	{20, -1, -1, 40, 74, 39, 14}, // helmet
	{21, -1, -1, 40, 48, 10, 26}, // neck
	{22, -1, -1, 66, 0, 62, 38},  // cape
};

typedef char part_name_table[ACTOR_SKIN_PARTS][ACTOR_SKIN_NAME_SIZE];

struct part_set {
	part_name_table names;
	uint32_t hash;
};

// The files of a region kept open from the checks to the copy.
struct region_files {
	qv_file *texture;
	qv_file *base;
	qv_file *mask;
};

// A region in pixels at the chosen scale.
struct pixel_area {
	uint32_t x;
	uint32_t y;
	uint32_t width;
	uint32_t height;
};

void lock_slot(actor_texture_slot *slot)
{
	CHECKED_LOCK(slot->mutex);
}

void unlock_slot(actor_texture_slot *slot)
{
	CHECKED_UNLOCK(slot->mutex);
}

bool valid_slot(int slot)
{
	if (actor_texture_handles && slot >= 0 && slot < ACTOR_TEXTURE_SLOTS)
		return true;
	LOG_ERROR("handle: %i, max_handle: %i\n", slot, ACTOR_TEXTURE_SLOTS);
	return false;
}

// The record's names without extensions; the neck stays empty.
void build_part_names(const enhanced_actor *parts, part_set *set)
{
	memset(set, 0, sizeof(*set));
	for (int i = 0; i < ACTOR_SKIN_PARTS; i++) {
		if (i == neck_part)
			continue;
		// The record's names need not be terminated within their field.
		char whole[ENHANCED_ACTOR_NAME_SIZE + 1];
		size_t length = strnlen(parts->textures[i], ENHANCED_ACTOR_NAME_SIZE);
		memcpy(whole, parts->textures[i], length);
		whole[length] = '\0';
		size_t stem = static_cast<size_t>(get_file_name_len(whole));
		if (stem > ACTOR_SKIN_NAME_SIZE - 1)
			stem = ACTOR_SKIN_NAME_SIZE - 1;
		memcpy(set->names[i], whole, stem);
	}
	set->hash = mem_hash(set->names, sizeof(set->names));
}

// The slot's lock is held by the callers of the routines below.

bool holds_parts(const actor_texture_slot *slot, const part_set &set)
{
	return slot->hash == set.hash && memcmp(slot->part_names, set.names, sizeof(set.names)) == 0;
}

void store_parts(actor_texture_slot *slot, const part_set &set)
{
	memcpy(slot->part_names, set.names, sizeof(set.names));
	slot->hash = set.hash;
}

void take_parts(const actor_texture_slot *slot, part_set *set)
{
	memcpy(set->names, slot->part_names, sizeof(set->names));
	set->hash = slot->hash;
}

void drop_skin(actor_texture_slot *slot)
{
	delete_texture(&slot->id);
	delete_texture(&slot->new_id);
	free_image(&slot->picture);
	slot->state = ACTOR_SKIN_REQUESTED;
}

void request_assembly(actor_texture_slot *slot)
{
	queue_push_signal(actor_texture_queue, slot);
}

void drop_requests()
{
	while (queue_pop(actor_texture_queue)) {
	}
}

// ---- the loader threads ----

// The next slot to assemble, or null once the stop flag is set, with the
// poor_man option as it stands (set_poor_man changes it under the same lock).
// The flag is tested under the queue's lock right before each wait, and the
// stop sets it and broadcasts under the same lock, so no wake-up falls in
// between.
actor_texture_slot *next_request(const int *stop, int *poor)
{
	queue_record *queue = actor_texture_queue;
	CHECKED_LOCK(queue->mutex);
	actor_texture_slot *slot = nullptr;
	while (!*stop) {
		slot = static_cast<actor_texture_slot *>(queue_pop(queue));
		if (slot) {
			*poor = poor_man;
			break;
		}
		// Counted like a consumer of queue_pop_blocking, or the push
		// would not signal.
		queue->waiting++;
		SDL_CondWait(queue->condition, queue->mutex);
		queue->waiting--;
	}
	CHECKED_UNLOCK(queue->mutex);
	return slot;
}

bool is_power_of_two(uint32_t value)
{
	return value != 0 && (value & (value - 1)) == 0;
}

uint32_t log2_of(uint32_t power_of_two)
{
	uint32_t n = 0;
	while (power_of_two > 1) {
		power_of_two >>= 1;
		n++;
	}
	return n;
}

bool is_block_format(uint32_t format)
{
	return format == IMAGE_DXT1 || format == IMAGE_DXT3 || format == IMAGE_DXT5;
}

// DXT1 parts join DXT3 or DXT5 ones; anything else needs plain pixels.
uint32_t merge_format(uint32_t current, uint32_t part)
{
	if (current == part)
		return current;
	if (current == IMAGE_DXT1)
		return part;
	if ((current == IMAGE_DXT3 || current == IMAGE_DXT5) && part == IMAGE_DXT1)
		return current;
	return IMAGE_RGBA8;
}

// The scales a part of k times its region offers: one per mipmap level.
uint32_t offered_scales(uint32_t k, uint32_t levels)
{
	uint32_t scales = 0;
	for (uint32_t i = 0; i < levels && k >= 1; i++, k /= 2) {
		if (k <= largest_scale)
			scales |= k;
	}
	return scales;
}

// Finds and opens a part, checks that it is a power-of-two multiple of its
// region and narrows the scales to what it offers. The file stays open.
qv_file *check_skin_part(const char *name, uint32_t width, uint32_t height, uint32_t *scales, image_record *info)
{
	char found[IMAGE_NAME_SIZE];
	if (!check_image_name(name, sizeof(found), found)) {
		LOG_ERROR("File '%s' not found!", name);
		return nullptr;
	}
	qv_file *file = qv_open_custom(found);
	if (!file) {
		LOG_ERROR("Can't open file '%s'!", found);
		return nullptr;
	}
	if (!get_image_information(file, info)) {
		LOG_ERROR("Can't get image information for '%s'!", found);
		qv_close(file);
		return nullptr;
	}
	uint32_t k = info->width / width;
	if (info->width % width != 0 || info->height % height != 0 || info->height / height != k || !is_power_of_two(k)) {
		LOG_ERROR("File '%s' has wrong size <%d, %d> instead of being 2 ^ x * <%d, %d>.", found,
			static_cast<int>(info->width), static_cast<int>(info->height), static_cast<int>(width),
			static_cast<int>(height));
		qv_close(file);
		return nullptr;
	}
	*scales &= offered_scales(k, info->mipmaps);
	if (info->mipmaps < 2)
		LOG_WARNING("File '%s' has no mipmaps", found);
	return file;
}

void close_file(qv_file **file)
{
	if (*file)
		qv_close(*file);
	*file = nullptr;
}

// A masked region blends only when its texture, bare part and mask all
// pass; otherwise its texture alone is copied.
void check_skin_part_set(const part_name_table &names, const skin_region &region, uint32_t *scales,
	uint32_t *format, region_files *files)
{
	const char *texture = names[region.texture];
	const char *base = names[region.base];
	const char *mask = names[region.mask];
	image_record info;
	if (!base[0] || !mask[0]) {
		files->texture = check_skin_part(texture, region.width, region.height, scales, &info);
		if (files->texture)
			*format = merge_format(*format, info.format);
		return;
	}
	files->texture = check_skin_part(texture, region.width, region.height, scales, &info);
	if (!files->texture) {
		LOG_ERROR("Can't open file '%s'.", texture);
		return;
	}
	image_record base_info;
	files->base = check_skin_part(base, region.width, region.height, scales, &base_info);
	if (!files->base) {
		LOG_ERROR("Can't open file '%s'.", base);
		*format = merge_format(*format, info.format);
		return;
	}
	image_record mask_info;
	files->mask = check_skin_part(mask, region.width, region.height, scales, &mask_info);
	if (!files->mask) {
		LOG_ERROR("Can't open file '%s'.", mask);
		close_file(&files->base);
		*format = merge_format(*format, info.format);
		return;
	}
	if (mask_info.format != IMAGE_A8 && !mask_info.alpha) {
		LOG_ERROR("Mask image '%s' has no alpha channel!", mask);
		close_file(&files->base);
		close_file(&files->mask);
		*format = merge_format(*format, info.format);
		return;
	}
	// Blending needs plain pixels.
	*format = IMAGE_RGBA8;
}

// Loads the level of the open file that has the wanted size; the file is
// closed on every path.
bool load_skin_part_level(qv_file *file, uint32_t compression, int unpack, uint32_t width, uint32_t height,
	image_record *image)
{
	memset(image, 0, sizeof(*image));
	char name[IMAGE_NAME_SIZE];
	safe_strncpy(name, qv_file_name(file) ? qv_file_name(file) : "", sizeof(name));
	image_record info;
	if (!get_image_information(file, &info)) {
		LOG_ERROR("Can't get image information for '%s'!", name);
		qv_close(file);
		return false;
	}
	uint32_t k = info.width / width;
	if (info.height / height != k || !is_power_of_two(k)) {
		LOG_ERROR("Invalid mipmap (%d) size <%d, %d> for file '%s' <%d, %d>.", static_cast<int>(k),
			static_cast<int>(width), static_cast<int>(height), name, static_cast<int>(info.width),
			static_cast<int>(info.height));
		qv_close(file);
		return false;
	}
	uint32_t base_level = log2_of(k);
	if (base_level >= info.mipmaps) {
		LOG_ERROR("Image file '%s' has %d mipmaps, but base level is %d", name, static_cast<int>(info.mipmaps),
			static_cast<int>(base_level));
		qv_close(file);
		return false;
	}
	LOG_DEBUG_VERBOSE("Using base level %d for image '%s'.", static_cast<int>(base_level), name);
	if (!load_image_data_file(file, compression, unpack, 1, base_level, image)) {
		LOG_ERROR("Can't load file '%s'.", name);
		return false;
	}
	return true;
}

// Loads a part at the area's size, logging a failure with the file's name.
bool load_area_part(qv_file *file, uint32_t compression, int unpack, const pixel_area &area, image_record *image)
{
	char name[IMAGE_NAME_SIZE];
	safe_strncpy(name, qv_file_name(file) ? qv_file_name(file) : "", sizeof(name));
	if (!load_skin_part_level(file, compression, unpack, area.width, area.height, image)) {
		LOG_ERROR("Can't load file '%s'.", name);
		return false;
	}
	if (image->width != area.width || image->height != area.height) {
		LOG_ERROR("File '%s' has wrong size <%d, %d> instead of <%d, %d>.", name, static_cast<int>(image->width),
			static_cast<int>(image->height), static_cast<int>(area.width), static_cast<int>(area.height));
		free_image(image);
		return false;
	}
	return true;
}

bool inside_picture(const pixel_area &area, const image_record &picture)
{
	if (area.x + area.width > picture.width) {
		LOG_ERROR("Offset x %d + source widht %d must be smaller than dest widht %d", static_cast<int>(area.x),
			static_cast<int>(area.width), static_cast<int>(picture.width));
		return false;
	}
	if (area.y + area.height > picture.height) {
		LOG_ERROR("Offset y %d + source height %d must be smaller than dest height %d", static_cast<int>(area.y),
			static_cast<int>(area.height), static_cast<int>(picture.height));
		return false;
	}
	return true;
}

// Copies the part's blocks into a DXT picture without decoding them.
bool copy_blocks(const image_record &part, const pixel_area &area, image_record *picture)
{
	if (area.width % block_side || area.height % block_side || area.x % block_side || area.y % block_side) {
		LOG_ERROR("Wrong sizes for compression <%d, %d>, offset <%d, %d>.", static_cast<int>(area.width),
			static_cast<int>(area.height), static_cast<int>(area.x), static_cast<int>(area.y));
		return false;
	}
	if (!is_block_format(part.format)) {
		LOG_ERROR("Can use block copy only for DXT1, DXT3 or DXT5 sources.");
		return false;
	}
	uint32_t source_block = part.format == IMAGE_DXT1 ? small_block_bytes : large_block_bytes;
	uint32_t dest_block = picture->format == IMAGE_DXT1 ? small_block_bytes : large_block_bytes;
	if (dest_block < source_block) {
		LOG_ERROR("Dest format must be bigger than source format.");
		return false;
	}
	if (!inside_picture(area, *picture))
		return false;
	uint32_t columns = area.width / block_side;
	uint32_t rows = area.height / block_side;
	if (part.sizes[0] < columns * rows * source_block)
		return false;
	uint32_t dest_columns = picture->width / block_side;
	const uint8_t *source = part.data + part.offsets[0];
	// A DXT1 block goes into the colour half of a 16-byte block, whose alpha
	// half keeps the opaque fill.
	uint32_t dest_offset = dest_block - source_block;
	for (uint32_t r = 0; r < rows; r++) {
		uint8_t *dest = picture->data + ((area.y / block_side + r) * dest_columns + area.x / block_side) * dest_block;
		for (uint32_t c = 0; c < columns; c++, source += source_block, dest += dest_block)
			memcpy(dest + dest_offset, source, source_block);
	}
	return true;
}

// Copies rows of RGBA pixels into an RGBA picture.
bool copy_rows(const uint8_t *pixels, const pixel_area &area, image_record *picture)
{
	if (!inside_picture(area, *picture))
		return false;
	size_t row_bytes = static_cast<size_t>(area.width) * rgba_bytes;
	for (uint32_t r = 0; r < area.height; r++) {
		uint8_t *dest = picture->data + (static_cast<size_t>(area.y + r) * picture->width + area.x) * rgba_bytes;
		memcpy(dest, pixels + r * row_bytes, row_bytes);
	}
	return true;
}

bool holds_rgba(const image_record &image, const pixel_area &area)
{
	return image.format == IMAGE_RGBA8
		&& image.sizes[0] >= static_cast<uint64_t>(area.width) * area.height * rgba_bytes;
}

pixel_area scaled_area(const skin_region &region, uint32_t scale)
{
	return {region.x * scale, region.y * scale, region.width * scale, region.height * scale};
}

// Copies a part into the picture; its alpha flag, or 0 when nothing was
// copied. The file is closed.
int copy_skin_part(qv_file *file, const pixel_area &area, image_record *picture)
{
	bool blocks = is_block_format(picture->format);
	image_record part;
	if (!load_area_part(file, blocks ? IMAGE_COMPRESSION_S3TC : 0, blocks ? 0 : 1, area, &part))
		return 0;
	bool copied = blocks ? copy_blocks(part, area, picture)
	                     : holds_rgba(part, area) && copy_rows(part.data + part.offsets[0], area, picture);
	int alpha = copied ? part.alpha : 0;
	free_image(&part);
	return alpha;
}

// The mask's alpha values: its own bytes, or byte 3 of its RGBA pixels
// gathered at `gathered`.
const uint8_t *mask_values(const image_record &mask, const pixel_area &area, uint8_t *gathered)
{
	size_t count = static_cast<size_t>(area.width) * area.height;
	const uint8_t *pixels = mask.data + mask.offsets[0];
	if (mask.format == IMAGE_A8 && mask.sizes[0] >= count)
		return pixels;
	if (mask.format == IMAGE_RGBA8 && mask.sizes[0] >= count * rgba_bytes) {
		for (size_t i = 0; i < count; i++)
			gathered[i] = pixels[i * rgba_bytes + alpha_byte];
		return gathered;
	}
	LOG_ERROR("Can't convert image to alpha mask");
	return nullptr;
}

// Blends the texture over the bare part through the mask into the scratch
// buffer and copies the result; the alpha flag of the texture or the bare
// part. Every file is closed.
int blend_skin_part(region_files files, const pixel_area &area, image_record *picture, uint8_t *scratch)
{
	if (!files.base || !files.mask) {
		close_file(&files.base);
		close_file(&files.mask);
		return copy_skin_part(files.texture, area, picture);
	}
	image_record texture, base, mask;
	bool loaded = load_area_part(files.texture, 0, 1, area, &texture);
	loaded = load_area_part(files.base, 0, 1, area, &base) && loaded;
	loaded = load_area_part(files.mask, 0, 0, area, &mask) && loaded;
	int alpha = 0;
	size_t count = static_cast<size_t>(area.width) * area.height;
	if (loaded && holds_rgba(texture, area) && holds_rgba(base, area) && scratch
		&& count * (rgba_bytes + 1) <= scratch_size && picture->format == IMAGE_RGBA8) {
		uint8_t *blended = scratch;
		const uint8_t *values = mask_values(mask, area, scratch + count * rgba_bytes);
		if (values) {
			fast_blend(values, static_cast<uint32_t>(count), base.data + base.offsets[0],
				texture.data + texture.offsets[0], blended);
			if (copy_rows(blended, area, picture))
				alpha = texture.alpha || base.alpha;
		}
	}
	free_image(&texture);
	free_image(&base);
	free_image(&mask);
	return alpha;
}

// The largest scale of 4 or more keeps the format; below that the skin is
// plain RGBA.
uint32_t choose_scale(uint32_t scales, uint32_t *format)
{
	for (uint32_t s = largest_scale; s >= 4; s /= 2) {
		if (scales & s)
			return s;
	}
	*format = IMAGE_RGBA8;
	return (scales & 2) ? 2 : 1;
}

bool new_picture(uint32_t scale, uint32_t format, image_record *picture)
{
	memset(picture, 0, sizeof(*picture));
	uint32_t side = skin_units * scale;
	uint64_t pixels = static_cast<uint64_t>(side) * side;
	uint64_t size;
	if (format == IMAGE_DXT1) {
		size = pixels / 2;
	} else if (format == IMAGE_DXT3 || format == IMAGE_DXT5) {
		size = pixels;
	} else {
		format = IMAGE_RGBA8;
		size = pixels * rgba_bytes;
	}
	picture->data = static_cast<uint8_t *>(malloc_aligned(size, picture_alignment));
	if (!picture->data) {
		LOG_ERROR("Can't allocate %d bytes for an actor skin.", static_cast<int>(size));
		return false;
	}
	memset(picture->data, picture_fill, size);
	picture->width = side;
	picture->height = side;
	picture->mipmaps = 1;
	picture->sizes[0] = static_cast<uint32_t>(size);
	picture->format = format;
	return true;
}

// Phase 1 checks every part and keeps it open, choosing scale and format
// (small plain skins when poor); phase 2 copies the open parts into the picture. Parts that fail are left
// out. False (nothing allocated) when the picture cannot be had.
bool assemble_skin(const part_name_table &names, int poor, uint8_t *scratch, image_record *picture)
{
	uint32_t scales = all_scales;
	uint32_t format = have_extension(ext_texture_compression_s3tc) ? IMAGE_DXT1 : IMAGE_RGBA8;
	if (poor) {
		scales = poor_scales;
		format = IMAGE_RGBA8;
	}
	region_files files[region_count];
	memset(files, 0, sizeof(files));
	for (int r = 0; r < masked_region_count; r++) {
		if (names[skin_layout[r].texture][0])
			check_skin_part_set(names, skin_layout[r], &scales, &format, &files[r]);
	}
	for (int r = masked_region_count; r < region_count; r++) {
		const skin_region &region = skin_layout[r];
		if (!names[region.texture][0])
			continue;
		image_record info;
		files[r].texture = check_skin_part(names[region.texture], region.width, region.height, &scales, &info);
		if (files[r].texture)
			format = merge_format(format, info.format);
	}

	uint32_t scale = choose_scale(scales, &format);
	if (!new_picture(scale, format, picture)) {
		for (region_files &f : files) {
			close_file(&f.texture);
			close_file(&f.base);
			close_file(&f.mask);
		}
		return false;
	}
	int alpha = 0;
	for (int r = 0; r < region_count; r++) {
		if (!files[r].texture)
			continue;
		pixel_area area = scaled_area(skin_layout[r], scale);
		if (r < masked_region_count)
			alpha |= blend_skin_part(files[r], area, picture, scratch);
		else
			alpha |= copy_skin_part(files[r].texture, area, picture);
	}
	picture->alpha = alpha ? 1 : 0;
	return true;
}

// Assembles the popped slot unless another request got there first, and
// again while its parts change under the assembly.
void assemble_request(actor_texture_slot *slot, int poor, uint8_t *scratch)
{
	part_set set;
	lock_slot(slot);
	if (slot->state != ACTOR_SKIN_REQUESTED) {
		unlock_slot(slot);
		return;
	}
	take_parts(slot, &set);
	slot->state = ACTOR_SKIN_ASSEMBLING;
	unlock_slot(slot);

	for (;;) {
		image_record picture;
		bool assembled = assemble_skin(set.names, poor, scratch, &picture);
		lock_slot(slot);
		if (slot->state != ACTOR_SKIN_REQUESTED && slot->state != ACTOR_SKIN_ASSEMBLING) {
			LOG_ERROR("Wrong actor state %d", slot->state);
			free_image(&picture);
			unlock_slot(slot);
			return;
		}
		if (!holds_parts(slot, set)) {
			free_image(&picture);
			take_parts(slot, &set);
			slot->state = ACTOR_SKIN_ASSEMBLING;
			unlock_slot(slot);
			continue;
		}
		if (assembled) {
			free_image(&slot->picture);
			slot->picture = picture;
			slot->state = ACTOR_SKIN_ASSEMBLED;
		} else {
			slot->state = ACTOR_SKIN_REQUESTED;
		}
		unlock_slot(slot);
		return;
	}
}

void start_loader_threads()
{
	stop_loaders = 0;
	for (SDL_Thread *&thread : loader_threads) {
		thread = SDL_CreateThread(load_enhanced_actor_thread, &stop_loaders);
		if (!thread)
			LOG_ERROR("Can't start an actor skin loader thread: %s", SDL_GetError());
	}
}

void wake_loader_threads()
{
	CHECKED_LOCK(actor_texture_queue->mutex);
	SDL_CondBroadcast(actor_texture_queue->condition);
	CHECKED_UNLOCK(actor_texture_queue->mutex);
}

void stop_loader_threads()
{
	queue_record *queue = actor_texture_queue;
	CHECKED_LOCK(queue->mutex);
	stop_loaders = 1;
	drop_requests();
	SDL_CondBroadcast(queue->condition);
	CHECKED_UNLOCK(queue->mutex);
	for (int i = 0; i < loader_thread_count; i++) {
		if (i > 0)
			wake_loader_threads();
		if (loader_threads[i])
			SDL_WaitThread(loader_threads[i], nullptr);
		loader_threads[i] = nullptr;
	}
}

} // namespace

void init_actor_texture_cache()
{
	actor_texture_handles =
		static_cast<actor_texture_slot *>(calloc(ACTOR_TEXTURE_SLOTS, sizeof(actor_texture_slot)));
	if (!actor_texture_handles) {
		LOG_ERROR("Can't allocate %d actor texture slots", ACTOR_TEXTURE_SLOTS);
		return;
	}
	for (int i = 0; i < ACTOR_TEXTURE_SLOTS; i++)
		actor_texture_handles[i].mutex = SDL_CreateMutex();
	if (!queue_initialise(&actor_texture_queue))
		return;
	start_loader_threads();
}

void free_actor_texture_cache()
{
	if (actor_texture_queue) {
		stop_loader_threads();
		queue_destroy(actor_texture_queue);
		actor_texture_queue = nullptr;
	}
	if (!actor_texture_handles)
		return;
	for (int i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
		actor_texture_slot *slot = &actor_texture_handles[i];
		drop_skin(slot);
		if (slot->mutex)
			SDL_DestroyMutex(slot->mutex);
	}
	free(actor_texture_handles);
	actor_texture_handles = nullptr;
}

int load_enhanced_actor(const enhanced_actor *parts, const char *actor_name)
{
	if (!actor_texture_handles || !parts)
		return ACTOR_TEXTURE_SLOTS;
	part_set set;
	build_part_names(parts, &set);
	char key[ACTOR_NAME_SIZE] = {0};
	if (actor_name)
		safe_strncpy(key, actor_name, sizeof(key));

	// The candidate stays locked while the scan goes on; it is always below
	// the slot being examined.
	int candidate = -1;
	for (int i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
		if (candidate >= 0 && i >= cached_actor_texture_slots)
			break;
		actor_texture_slot *slot = &actor_texture_handles[i];
		lock_slot(slot);
		if (slot->used) {
			unlock_slot(slot);
			continue;
		}
		if (holds_parts(slot, set)) {
			slot->used = 1;
			slot->last_use = cur_time;
			unlock_slot(slot);
			if (candidate >= 0)
				unlock_slot(&actor_texture_handles[candidate]);
			request_assembly(slot);
			return i;
		}
		bool same_actor = strncmp(slot->actor_name, key, sizeof(key)) == 0;
		if (same_actor || candidate < 0 || slot->last_use < actor_texture_handles[candidate].last_use) {
			if (candidate >= 0)
				unlock_slot(&actor_texture_handles[candidate]);
			candidate = i;
			if (same_actor)
				break;
		} else {
			unlock_slot(slot);
		}
	}
	if (candidate < 0) {
		LOG_ERROR("Error: out of texture space\n");
		return ACTOR_TEXTURE_SLOTS;
	}
	actor_texture_slot *slot = &actor_texture_handles[candidate];
	drop_skin(slot);
	store_parts(slot, set);
	my_strcp(slot->actor_name, key);
	slot->used = 1;
	slot->last_use = cur_time;
	unlock_slot(slot);
	request_assembly(slot);
	return candidate;
}

void change_enhanced_actor(int slot_number, const enhanced_actor *parts)
{
	if (!valid_slot(slot_number) || !parts)
		return;
	part_set set;
	build_part_names(parts, &set);
	actor_texture_slot *slot = &actor_texture_handles[slot_number];
	lock_slot(slot);
	slot->last_use = cur_time;
	if (holds_parts(slot, set)) {
		unlock_slot(slot);
		return;
	}
	store_parts(slot, set);
	// The current skin stays drawn until the rebuild is swapped in.
	delete_texture(&slot->new_id);
	free_image(&slot->picture);
	slot->state = ACTOR_SKIN_REQUESTED;
	unlock_slot(slot);
	request_assembly(slot);
}

int bind_actor_texture(int slot_number, char *alpha)
{
	if (!valid_slot(slot_number))
		return 0;
	actor_texture_slot *slot = &actor_texture_handles[slot_number];
	lock_slot(slot);
	slot->last_use = cur_time;
	if (alpha)
		*alpha = static_cast<char>(slot->picture.alpha);
	int bound = slot->id != 0;
	if (bound)
		bind_texture_id(slot->id);
	if (slot->state == ACTOR_SKIN_ASSEMBLED) {
		int filter = poor_man ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
		int format = TEXTURE_FORMAT_KEEP;
		if (have_extension(ext_texture_compression_s3tc))
			format = slot->picture.alpha ? TEXTURE_FORMAT_DXT5 : TEXTURE_FORMAT_DXT1;
		uint32_t upload = build_texture(&slot->picture, 0, filter, !poor_man, format);
		free_image(&slot->picture);
		if (slot->id != 0) {
			if (slot->new_id != 0) {
				LOG_ERROR("New texture id in use at texture handle: %i.", slot_number);
				delete_texture(&slot->new_id);
			}
			slot->new_id = upload;
			slot->state = ACTOR_SKIN_REBUILT;
			// The upload left the rebuild bound; the current skin is drawn
			// until it is swapped in.
			bind_texture_id(slot->id);
		} else {
			slot->id = upload;
			slot->state = ACTOR_SKIN_COMPLETE;
		}
	}
	unlock_slot(slot);
	return bound;
}

int get_actor_texture_ready(int slot_number)
{
	if (!valid_slot(slot_number))
		return 0;
	actor_texture_slot *slot = &actor_texture_handles[slot_number];
	lock_slot(slot);
	int ready = slot->state == ACTOR_SKIN_REBUILT;
	unlock_slot(slot);
	return ready;
}

void use_ready_actor_texture(int slot_number)
{
	if (!valid_slot(slot_number))
		return;
	actor_texture_slot *slot = &actor_texture_handles[slot_number];
	lock_slot(slot);
	slot->state = ACTOR_SKIN_COMPLETE;
	delete_texture(&slot->id);
	slot->id = slot->new_id;
	slot->new_id = 0;
	unlock_slot(slot);
}

void free_actor_texture(int slot_number)
{
	if (!valid_slot(slot_number))
		return;
	actor_texture_slot *slot = &actor_texture_handles[slot_number];
	lock_slot(slot);
	slot->used = 0;
	// The lowest slots keep their skin for an actor that comes back.
	if (slot_number >= cached_actor_texture_slots)
		drop_skin(slot);
	unlock_slot(slot);
}

void unload_actor_texture_cache()
{
	if (!actor_texture_handles || !actor_texture_queue)
		return;
	drop_requests();
	for (int i = 0; i < ACTOR_TEXTURE_SLOTS; i++) {
		actor_texture_slot *slot = &actor_texture_handles[i];
		lock_slot(slot);
		drop_skin(slot);
		int used = slot->used;
		unlock_slot(slot);
		if (used)
			request_assembly(slot);
	}
}

int load_enhanced_actor_thread(void *done)
{
	const int *stop = static_cast<const int *>(done);
	init_thread_log("load_actors");
	uint8_t *scratch = static_cast<uint8_t *>(malloc_aligned(scratch_size, picture_alignment));
	if (!scratch)
		LOG_ERROR("Can't allocate %d bytes for blending actor skins.", static_cast<int>(scratch_size));
	int poor = 0;
	while (actor_texture_slot *slot = next_request(stop, &poor))
		assemble_request(slot, poor, scratch);
	free_aligned(scratch);
	return 0;
}

#endif
