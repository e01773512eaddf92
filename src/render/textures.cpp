/*
 * Turns image names into GL textures that load on first use and can be dropped and loaded again.
 * load_texture_cached only registers a name and returns its index in texture_handles. The id,
 * alpha and bind calls go through ensure_loaded, which reads the image, builds the texture and
 * reports its size to texture_cache. unload_texture and compact_texture delete the GL texture but
 * keep the entry, so the same path loads it again. Building, binding and deleting share
 * last_texture and must keep it current, or a needed bind is skipped. init_texture_cache must run
 * before names can be registered.
 */
#include "render/textures.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "base/asc.h"
#include "base/checked_lock.h"
#include "base/hash.h"
#include "base/qvloggingwrapper.h"
#include "platform/frame_clock.h"
#include "render/image_loading.h"
#include "render/load_gl_extensions.h"

// Whole run: the registered textures and their cache.
texture_entry *texture_handles = nullptr;
int texture_handles_used = 0;
// Only the first texture_handles_used elements mean anything, so a restart resets that count and
// need not clear the array.
int texture_index[TEXTURE_HANDLES_MAX];
cache_record *texture_cache = nullptr;
int last_texture = -2;

// Whole run: options.
int poor_man = 0;

namespace
{

const char texture_cache_name[] = "texture cache";
const uint32_t texture_time_limit = 300000; // ms unused before the GL texture goes

// GL_ATI_texture_compression_3dc's only format; the system's glext lacks it.
const GLint GL_COMPRESSED_LUMINANCE_ALPHA_3DC = 0x8837;

// What a compressed format needs beyond GL_ARB_texture_compression.
enum block_kind { BLOCK_NONE, BLOCK_S3TC, BLOCK_LATC, BLOCK_3DC };

// How one image goes to the GL. A format of 0 means the data is already in blocks and is uploaded
// as stored.
struct gl_upload {
	GLint internal_format;
	GLenum format; // pixel format and type of uncompressed data
	GLenum type;
	block_kind blocks;
};

// One wording per kind for a compressed source and one for a compressed
// request; the first of each is the missing GL_ARB_texture_compression.
const char *const source_refusals[] = {
	"Can't use compressed source formats because GL_ARB_texture_compression is not supported.",
	"Can't use s3tc compressed source formats because GL_EXT_texture_compression_s3tc is not supported.",
	"Can't use s3tc compressed source formats because GL_EXT_texture_compression_latc is not supported.",
	"Can't use s3tc compressed source formats because GL_ATI_texture_compression_3dc is not supported.",
};
const char *const request_refusals[] = {
	"Can't use compressed texture format, because GL_ARB_texture_compression is not supported.",
	"Can't use s3tc compressed texture format, because GL_EXT_texture_compression_s3tc is not supported.",
	"Can't use s3tc compressed texture format, because GL_EXT_texture_compression_latc is not supported.",
	"Can't use s3tc compressed texture format, because GL_ATI_texture_compression_3dc is not supported.",
};

// LATC2 unless only 3Dc is there.
gl_upload two_channel_blocks()
{
	// With neither extension present this still picks LATC, so blocks_supported then refuses it
	// with the LATC message.
	if (have_extension(ext_texture_compression_latc) || !have_extension(ati_texture_compression_3dc))
		return {GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT, 0, 0, BLOCK_LATC};
	return {GL_COMPRESSED_LUMINANCE_ALPHA_3DC, 0, 0, BLOCK_3DC};
}

// The 16-bit formats keep alpha in their top bits, which the reversed
// packed types of GL_BGRA read as stored.
bool image_upload(uint32_t image_format, gl_upload *upload)
{
	// The compressed cases leave format and type at 0, which stored_blocks later relies on. An
	// unknown format leaves *upload unset, so the caller must stop on false.
	switch (image_format) {
	case IMAGE_ARGB4: *upload = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, BLOCK_NONE}; return true;
	case IMAGE_RGB8: *upload = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_R5G6B5: *upload = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, BLOCK_NONE}; return true;
	case IMAGE_RGBA8: *upload = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_BGR8: *upload = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_BGRA8: *upload = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_A1RGB5: *upload = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, BLOCK_NONE}; return true;
	case IMAGE_A8: *upload = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_L8: *upload = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_LA8: *upload = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, BLOCK_NONE}; return true;
	case IMAGE_DXT1: *upload = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, BLOCK_S3TC}; return true;
	case IMAGE_DXT3: *upload = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, BLOCK_S3TC}; return true;
	case IMAGE_DXT5: *upload = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, BLOCK_S3TC}; return true;
	case IMAGE_ATI1: *upload = {GL_COMPRESSED_LUMINANCE_LATC1_EXT, 0, 0, BLOCK_LATC}; return true;
	case IMAGE_ATI2: *upload = two_channel_blocks(); return true;
	}
	LOG_ERROR("Unsupported image format (%i)", static_cast<int>(image_format));
	return false;
}

// The internal format a request asks for; the source's pixel layout stays.
bool requested_upload(int request, gl_upload *upload)
{
	// Only internal_format and blocks change. An RGBA8 source with a DXT1 request keeps GL_RGBA
	// and GL_UNSIGNED_BYTE but gets BLOCK_S3TC: the extension is checked, and the GL compresses
	// the plain pixels.
	switch (request) {
	case TEXTURE_FORMAT_KEEP: return true;
	case TEXTURE_FORMAT_RGBA4: upload->internal_format = GL_RGBA4; return true;
	case TEXTURE_FORMAT_RGB8: upload->internal_format = GL_RGB8; return true;
	case TEXTURE_FORMAT_RGB5: upload->internal_format = GL_RGB5; return true;
	case TEXTURE_FORMAT_RGBA8: upload->internal_format = GL_RGBA8; return true;
	case TEXTURE_FORMAT_RGB5_A1: upload->internal_format = GL_RGB5_A1; return true;
	case TEXTURE_FORMAT_A8: upload->internal_format = GL_ALPHA8; return true;
	case TEXTURE_FORMAT_L8: upload->internal_format = GL_LUMINANCE8; return true;
	case TEXTURE_FORMAT_LA8: upload->internal_format = GL_LUMINANCE8_ALPHA8; return true;
	case TEXTURE_FORMAT_DXT1:
		upload->internal_format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
		upload->blocks = BLOCK_S3TC;
		return true;
	case TEXTURE_FORMAT_DXT3:
		upload->internal_format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
		upload->blocks = BLOCK_S3TC;
		return true;
	case TEXTURE_FORMAT_DXT5:
		upload->internal_format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
		upload->blocks = BLOCK_S3TC;
		return true;
	case TEXTURE_FORMAT_LATC1:
		upload->internal_format = GL_COMPRESSED_LUMINANCE_LATC1_EXT;
		upload->blocks = BLOCK_LATC;
		return true;
	case TEXTURE_FORMAT_LATC2: {
		gl_upload blocks = two_channel_blocks();
		upload->internal_format = blocks.internal_format;
		upload->blocks = blocks.blocks;
		return true;
	}
	}
	LOG_ERROR("Unsupported texture format (%i)", request);
	return false;
}

// Both refusal tables are indexed by block_kind, as is needed[] below. Entry 0 of a table serves
// for the missing base extension, since BLOCK_NONE has already returned. A new block_kind needs an
// entry in all three arrays, in the same position.
bool blocks_supported(block_kind blocks, const char *const refusals[])
{
	if (blocks == BLOCK_NONE)
		return true;
	if (!have_extension(arb_texture_compression)) {
		LOG_ERROR("%s", refusals[0]);
		return false;
	}
	static const int needed[] = {0, ext_texture_compression_s3tc, ext_texture_compression_latc,
		ati_texture_compression_3dc};
	if (!have_extension(needed[blocks])) {
		LOG_ERROR("%s", refusals[blocks]);
		return false;
	}
	return true;
}

// An image the GL would refuse: the texture could not be drawn anyway.
bool fits_the_gl(const image_record *image)
{
	// Stays 0 if the query stores nothing; the size is then accepted instead of refusing every
	// image.
	GLint largest = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
	uint32_t limit = static_cast<uint32_t>(largest);
	if (largest <= 0 || (image->width <= limit && image->height <= limit))
		return true;
	LOG_ERROR("Image size <%u, %u> is above the largest texture size %d.", image->width, image->height, largest);
	return false;
}

// Acts on the texture currently bound to GL_TEXTURE_2D, so build_texture binds the new name first.
void set_texture_parameters(const image_record *image, int repeat, int min_filter, int anisotropy)
{
	GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
	// The GL treats a texture with a mipmap filter as incomplete when levels up to the maximum are
	// missing. Naming the last level present avoids that: 4 mipmaps give 3, and a single one gives
	// 0.
	GLint max_level = image->mipmaps > 0 ? static_cast<GLint>(image->mipmaps) - 1 : 0;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, max_level);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
	if (anisotropy && have_extension(ext_texture_filter_anisotropic))
		glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropic_filter);
}

// Block data uploaded as stored (a compressed request of plain pixels is
// compressed by the GL instead).
bool stored_blocks(const gl_upload &upload)
{
	return upload.blocks != BLOCK_NONE && upload.format == 0;
}

// Uploads the levels in order to the bound texture and stops at the first one of size 0. The
// image's width and height belong to its first stored level, which becomes GL level 0 whatever
// base level was asked of the loader.
void upload_levels(const image_record *image, const gl_upload &upload)
{
	GLsizei width = static_cast<GLsizei>(image->width);
	GLsizei height = static_cast<GLsizei>(image->height);
	uint32_t levels = image->mipmaps < IMAGE_MAX_MIPMAPS ? image->mipmaps : IMAGE_MAX_MIPMAPS;
	// Rows of a record are packed without padding.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	for (uint32_t i = 0; i < levels && image->sizes[i] > 0; i++) {
		const uint8_t *level = image->data + image->offsets[i];
		if (stored_blocks(upload))
			QVglCompressedTexImage2DARB(GL_TEXTURE_2D, static_cast<GLint>(i), upload.internal_format, width,
				height, 0, static_cast<GLsizei>(image->sizes[i]), level);
		else
			glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), upload.internal_format, width, height, 0,
				upload.format, upload.type, level);
		// Each side halves, rounding down, but stays at least 1, as the GL expects of a mipmap
		// chain: 8x2 is followed by 4x1, 2x1 and 1x1.
		if (width > 1)
			width /= 2;
		if (height > 1)
			height /= 2;
	}
}

// The compressed kinds this GL accepts, as flags for load_image_data. Without the base extension
// the answer is 0 even if a block format is listed, because blocks_supported would refuse it too.
uint32_t texture_compression_set()
{
	if (!have_extension(arb_texture_compression))
		return 0;
	uint32_t set = 0;
	if (have_extension(ext_texture_compression_s3tc))
		set |= IMAGE_COMPRESSION_S3TC;
	if (have_extension(ati_texture_compression_3dc))
		set |= IMAGE_COMPRESSION_3DC;
	if (have_extension(ext_texture_compression_latc))
		set |= IMAGE_COMPRESSION_LATC;
	return set;
}

// The field order matters: parameters_of_type fills this by position. The first three fields and
// format go to build_texture, single_level and base_level to load_image_data.
struct load_parameters {
	int repeat;
	GLint min_filter;
	int anisotropy;
	int single_level;
	uint32_t base_level;
	int format;
};

load_parameters parameters_of_type(int type, uint32_t compression)
{
	switch (type) {
	case TEXTURE_INTERFACE:
		return {1, GL_LINEAR, 0, 1, 0, TEXTURE_FORMAT_KEEP};
	case TEXTURE_FONT:
		return {0, GL_LINEAR, 0, 0, 0, TEXTURE_FORMAT_KEEP};
	case TEXTURE_PICTURE:
		// DXT1 is requested only if the GL has S3TC; otherwise requesting it would make
		// build_texture fail and mark the picture as failed.
		return {0, GL_LINEAR, 0, 1, 0,
			(compression & IMAGE_COMPRESSION_S3TC) ? TEXTURE_FORMAT_DXT1 : TEXTURE_FORMAT_KEEP};
	case TEXTURE_WORLD:
		// poor_man is read at load time, so a change reaches textures already loaded only after
		// they are unloaded and loaded again.
		if (poor_man)
			return {1, GL_LINEAR_MIPMAP_NEAREST, 0, 0, 1, TEXTURE_FORMAT_KEEP};
		return {1, GL_LINEAR_MIPMAP_LINEAR, 1, 0, 0, TEXTURE_FORMAT_KEEP};
	default:
		return {0, GL_LINEAR, 0, 0, 0, TEXTURE_FORMAT_KEEP};
	}
}

// Sums the stored level sizes, so for plain pixels that the GL compresses this is the size before
// compression.
uint32_t image_bytes(const image_record &image)
{
	uint32_t total = 0;
	for (uint32_t i = 0; i < image.mipmaps && i < IMAGE_MAX_MIPMAPS; i++)
		total += image.sizes[i];
	return total;
}

// Loads and uploads the entry's image; a failure marks it for good.
bool load_texture(texture_entry *entry)
{
	uint32_t compression = texture_compression_set();
	load_parameters p = parameters_of_type(entry->type, compression);
	image_record image;
	// Zeroed first so that no field holds garbage if the loader leaves it unset.
	memset(&image, 0, sizeof(image));
	if (!load_image_data(entry->name, compression, 0, p.single_level, p.base_level, &image)) {
		entry->failed = 1;
		LOG_ERROR("Error loading image '%s'", entry->name);
		return false;
	}
	uint32_t id = build_texture(&image, p.repeat, p.min_filter, p.anisotropy, p.format);
	if (id == 0) {
		// build_texture does not take over the image, so it is freed here on failure and below on
		// success.
		free_image(&image);
		entry->failed = 1;
		LOG_ERROR("Error loading image '%s'", entry->name);
		return false;
	}
	entry->id = id;
	entry->alpha = image.alpha;
	entry->size = static_cast<int32_t>(image_bytes(image));
	free_image(&image);
	return true;
}

// Also rejects TEXTURE_HANDLES_MAX, the handle returned when registration fails: the count never
// exceeds 8192, so 8192 is never below it. Before init_texture_cache the count is 0 and no handle
// passes.
bool valid_handle(int handle)
{
	if (handle >= 0 && handle < texture_handles_used)
		return true;
	LOG_ERROR("handle: %i, max_handle: %i\n", handle, texture_handles_used);
	return false;
}

// An id of 0 means not loaded. The failed flag is tested before loading, so a bad image is read
// and logged once rather than at each bind; unloading does not clear it.
bool ensure_loaded(texture_entry *entry)
{
	if (entry->id != 0)
		return true;
	if (entry->failed || !load_texture(entry))
		return false;
	// The item was registered with size 0, so the bytes are added on each load; unload_texture
	// subtracts the same entry->size.
	cache_adj_size(texture_cache, entry->size, entry);
	return true;
}

// get_texture_id after the handle was checked.
uint32_t texture_id_of(int handle)
{
	texture_entry *entry = &texture_handles[handle];
	if (!ensure_loaded(entry))
		return 0;
	// Marks the texture as used now, which keeps it from reaching the cache's time limit.
	// get_texture_alpha skips this step, so asking for alpha alone does not count as use.
	if (entry->cache_ptr) {
		entry->cache_ptr->last_use = cur_time;
		entry->cache_ptr->access_count++;
	}
	return entry->id;
}

// Order of texture_index: hash as unsigned, then the name without case.
int compare_key(uint32_t hash, const char *name, const texture_entry &entry)
{
	// Names are compared only when the hashes are equal, so two spellings differing in case share
	// an entry only if mem_hash gives them the same value.
	if (hash != entry.hash)
		return hash < entry.hash ? -1 : 1;
	return strcasecmp(name, entry.name);
}

// The index position of the key, or where it would go (the first entry
// greater than it); *found tells which.
int index_position(uint32_t hash, const char *name, bool *found)
{
	// Binary search over the half-open range low to high. With stored hashes 5 and 9 and a key of
	// 7, middle 1 sets high to 1, middle 0 sets low to 1, and position 1 is returned as the
	// insertion point.
	int low = 0;
	int high = texture_handles_used;
	while (low < high) {
		int middle = low + (high - low) / 2;
		int order = compare_key(hash, name, texture_handles[texture_index[middle]]);
		if (order == 0) {
			*found = true;
			return middle;
		}
		if (order < 0)
			high = middle;
		else
			low = middle + 1;
	}
	*found = false;
	return low;
}

} // namespace

void set_poor_man(int value)
{
#ifndef MAP_EDITOR
	// The queue exists only while the skin cache is set up; without it there is no loader thread
	// to guard against and the plain store below is enough.
	if (actor_texture_queue) {
		CHECKED_LOCK(actor_texture_queue->mutex);
		poor_man = value;
		CHECKED_UNLOCK(actor_texture_queue->mutex);
		return;
	}
#endif
	poor_man = value;
}

// Safe to repeat on the same variable, because the stored 0 makes a second call return at once.
void delete_texture(uint32_t *id)
{
	if (*id == 0)
		return;
	// The GL may give the name out again: a later bind must not be skipped.
	if (static_cast<int>(*id) == last_texture)
		last_texture = -1;
	GLuint name = *id;
	glDeleteTextures(1, &name);
	*id = 0;
}

void init_texture_cache()
{
	// A second call (the editor's start-up makes the cache twice) starts an
	// empty table again instead of leaking the first one.
	if (texture_handles || texture_cache)
		free_texture_cache();
	// The cache comes before the entries since registration adds an item to it. No free callback
	// is passed; free_texture_cache releases the entries itself.
	texture_cache = cache_init(texture_cache_name, TEXTURE_HANDLES_MAX, nullptr);
	if (texture_cache) {
		cache_set_compact(texture_cache, compact_texture);
		cache_set_time_limit(texture_cache, texture_time_limit);
	} else {
		LOG_ERROR("Can't create the %s", texture_cache_name);
	}
	texture_handles = static_cast<texture_entry *>(calloc(TEXTURE_HANDLES_MAX, sizeof(texture_entry)));
	if (!texture_handles)
		LOG_ERROR("Can't allocate %d texture handles", TEXTURE_HANDLES_MAX);
	texture_handles_used = 0;
#ifndef MAP_EDITOR
	init_actor_texture_cache();
#endif
}

void free_texture_cache()
{
#ifndef MAP_EDITOR
	// The skins go first: this stops their loader threads before the shared tables are torn down.
	free_actor_texture_cache();
#endif
	// The GL names are stored only in the entries, so they must be deleted before the array is
	// freed. This needs the GL context to be still alive.
	for (int i = 0; i < texture_handles_used; i++)
		delete_texture(&texture_handles[i].id);
	cache_delete(texture_cache);
	texture_cache = nullptr;
	free(texture_handles);
	texture_handles = nullptr;
	texture_handles_used = 0;
}

// Unlike the bind calls, this ignores an invalid handle without logging, so a handle from a failed
// registration may be passed.
void unload_texture(int handle)
{
	if (!texture_handles || handle < 0 || handle >= texture_handles_used)
		return;
	texture_entry *entry = &texture_handles[handle];
	if (entry->id == 0)
		return;
	delete_texture(&entry->id);
	// The size must be subtracted before it is cleared, or the cache total would keep counting the
	// deleted texture.
	cache_adj_size(texture_cache, -entry->size, entry);
	entry->size = 0;
}

void unload_texture_cache()
{
	for (int i = 0; i < texture_handles_used; i++)
		unload_texture(i);
#ifndef MAP_EDITOR
	unload_actor_texture_cache();
#endif
}

// Registers a name without touching the image. The length leaves out the extension, so "a.dds" and
// "a.png" share one handle, and the type given first stays in force.
int load_texture_cached(const char *file_name, int type)
{
	if (!texture_handles)
		return TEXTURE_HANDLES_MAX;
	int length = get_file_name_len(file_name);
	if (length <= 0) {
		LOG_ERROR("Error: empty texture name\n");
		return TEXTURE_HANDLES_MAX;
	}
	uint32_t hash = mem_hash(file_name, static_cast<size_t>(length));
	char name[TEXTURE_NAME_SIZE];
	safe_strncpy2(name, file_name, sizeof(name), static_cast<size_t>(length));

	bool found = false;
	int position = index_position(hash, name, &found);
	if (found)
		return texture_index[position];
	if (texture_handles_used >= TEXTURE_HANDLES_MAX) {
		LOG_ERROR("Error: out of texture space\n");
		return TEXTURE_HANDLES_MAX;
	}

	// Handles are given out in order of registration and never move; only texture_index is sorted.
	// Inserting at position 1 of 3 moves the two later indices up by one and leaves callers'
	// handles valid.
	int handle = texture_handles_used;
	memmove(&texture_index[position + 1], &texture_index[position],
		static_cast<size_t>(texture_handles_used - position) * sizeof(texture_index[0]));
	texture_index[position] = handle;

	texture_entry *entry = &texture_handles[handle];
	memset(entry, 0, sizeof(*entry));
	my_strcp(entry->name, name);
	entry->hash = hash;
	entry->type = type;
	// The item points at the entry and its name inside texture_handles, so that array must not be
	// reallocated or moved while the cache lives.
	entry->cache_ptr = cache_add_item(texture_cache, entry->name, entry, 0);
	if (!entry->cache_ptr)
		LOG_ERROR("texture_handles[handle].cache_ptr != 0");
	texture_handles_used++;
	return handle;
}

uint32_t get_texture_id(int handle)
{
	if (!valid_handle(handle))
		return 0;
	return texture_id_of(handle);
}

int get_texture_alpha(int handle)
{
	if (!valid_handle(handle))
		return 0;
	texture_entry *entry = &texture_handles[handle];
	if (!ensure_loaded(entry))
		return 0;
	return entry->alpha;
}

// A texture that cannot be loaded yields id 0, which is bound in its place, so the previous
// texture does not stay in use.
void bind_texture(int handle)
{
	if (!valid_handle(handle))
		return;
	bind_texture_id(texture_id_of(handle));
}

void bind_texture_unbuffered(int handle)
{
	if (!valid_handle(handle))
		return;
	// A first use loads the texture, which binds it and records it in
	// last_texture; the binding that last_texture describes is not this
	// unit's, and the load deletes no texture, so it is put back.
	int kept = last_texture;
	uint32_t id = texture_id_of(handle);
	last_texture = kept;
	glBindTexture(GL_TEXTURE_2D, id);
}

void bind_texture_id(uint32_t id)
{
	if (static_cast<int>(id) == last_texture)
		return;
	glBindTexture(GL_TEXTURE_2D, id);
	last_texture = static_cast<int>(id);
}

// The format, extension and size checks come before glGenTextures, so a refused image leaves no GL
// name behind and does not disturb the current binding. The caller keeps ownership of the image.
uint32_t build_texture(const image_record *image, int repeat, int min_filter, int anisotropy, int format)
{
	if (!image)
		return 0;
	gl_upload upload;
	if (!image_upload(image->format, &upload))
		return 0;
	// A source already in blocks skips requested_upload, so its stored format wins over the
	// request: a DXT5 image stays DXT5 even when DXT1 is asked for.
	if (upload.blocks != BLOCK_NONE) {
		if (!blocks_supported(upload.blocks, source_refusals))
			return 0;
	} else if (!requested_upload(format, &upload) || !blocks_supported(upload.blocks, request_refusals)) {
		return 0;
	}
	if (!fits_the_gl(image))
		return 0;

	GLuint id = 0;
	glGenTextures(1, &id);
	// Bound directly: a reused name may equal a stale last_texture.
	glBindTexture(GL_TEXTURE_2D, id);
	last_texture = static_cast<int>(id);
	set_texture_parameters(image, repeat, min_filter, anisotropy);
	upload_levels(image, upload);
	return id;
}

// Reports the bytes through its return value instead of calling cache_adj_size as unload_texture
// does. An entry that is not loaded returns 0, and the entry itself stays registered.
int compact_texture(void *data)
{
	texture_entry *entry = static_cast<texture_entry *>(data);
	if (!entry || entry->id == 0)
		return 0;
	delete_texture(&entry->id);
	// Read before the reset below, since the freed size is the result.
	int freed = entry->size;
	entry->size = 0;
	return freed;
}
