/*
 * Turns a DDS file into an image record in three stages: the header is read and normalised, the
 * levels are located and measured, and their bytes are copied, unpacked or decompressed into one
 * new buffer. Header checking also rewrites fields (masks, level count, depth, bit count), so
 * format detection and size arithmetic must run on a header that has passed through
 * init_dds_image. Sizes are computed in 64 bits and stick at a maximum on overflow, which lets the
 * later comparisons with the file size and the 32-bit limit refuse them. load_dds drives the whole
 * path, while get_dds_information stops after the header and touches no pixel data.
 */
#include "render/ddsimage.h"

#include <cstring>

#include "base/memory.h"
#include "base/qvloggingwrapper.h"
#include "render/dds.h"
#include "render/image.h"

namespace
{

const uint32_t required_flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
const uint32_t magic_size = 4;
const uint32_t block_side = 4;
const uint32_t rgba_bytes = 4;
const uint64_t image_alignment = 16;
// Stands for a size that overflowed. It exceeds UINT32_MAX and stays at this value through further
// calls of add, so check_output_size refuses it without a separate error path.
const uint64_t saturated = UINT64_MAX;

uint32_t le32(const uint8_t *p)
{
	// Assembling the value from bytes gives the same result on any host byte order. The top byte
	// is cast first because shifting a value of 128 or more left by 24 would not fit a signed int.
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The header's words in file order; the struct has no padding.
void decode_header(const uint8_t *bytes, dds_header *header)
{
	// The memcpy below is valid only while the struct and the word array have the same size, so
	// adding a field to dds_header must fail to compile here.
	static_assert(sizeof(dds_header) == DDS_HEADER_SIZE, "the header is 31 words");
	uint32_t words[DDS_HEADER_SIZE / 4];
	for (uint32_t i = 0; i < DDS_HEADER_SIZE / 4; i++)
		words[i] = le32(bytes + 4 * i);
	memcpy(header, words, sizeof(words));
}

uint64_t multiply(uint64_t a, uint64_t b)
{
	uint64_t product;
	return __builtin_mul_overflow(a, b, &product) ? saturated : product;
}

uint64_t add(uint64_t a, uint64_t b)
{
	// Compares against the remaining room rather than the sum, since the sum itself would wrap
	// before it could be tested.
	return a > saturated - b ? saturated : a + b;
}

// Halves the extent once per level, rounding down and stopping at 1: 20 gives 20, 10, 5, 2, 1, 1.
uint32_t level_extent(uint32_t extent, uint32_t level)
{
	// Shifting a 32-bit value by 32 or more is undefined, so such levels are turned into 0 here
	// and then into 1.
	uint32_t value = level < 32 ? extent >> level : 0;
	return value ? value : 1;
}

uint32_t bit_population(uint32_t bits)
{
	return static_cast<uint32_t>(__builtin_popcount(bits));
}

uint32_t whole_bytes_of_bits(uint32_t bits)
{
	// Rounds a bit count up to a multiple of 8: 15 becomes 22 / 8 * 8 = 16, while 16 stays 16 and
	// 0 stays 0.
	return (bits + 7) / 8 * 8;
}

bool is_fourcc(const dds_header *header)
{
	return (header->m_pixel_format.m_flags & DDPF_FOURCC) != 0;
}

uint32_t fourcc(const dds_header *header)
{
	return header->m_pixel_format.m_fourcc;
}

// Bytes of one block of a FourCC format, 0 for a code that has none.
uint32_t fourcc_block_bytes(uint32_t code)
{
	switch (code) {
	case DDS_FOURCC_DXT1:
	case DDS_FOURCC_ATI1:
		return 8;
	case DDS_FOURCC_DXT2:
	case DDS_FOURCC_DXT3:
	case DDS_FOURCC_DXT4:
	case DDS_FOURCC_DXT5:
	case DDS_FOURCC_ATI2:
		return 16;
	// The 0 serves as the "unsupported" answer: check_pixel_layout refuses a load on it, and
	// dds_stored_level_size falls back to the bit count.
	default:
		return 0;
	}
}

uint32_t pixel_size(const dds_header *header)
{
	// Rounds down, so a bit count below 8 gives 0. check_pixel_layout refuses that before
	// unpack_levels divides by this value.
	return header->m_pixel_format.m_bit_count / 8;
}

bool check_sizes(const dds_header *header, const char *name)
{
	if (header->m_size != DDS_HEADER_SIZE) {
		LOG_ERROR("File '%s' is invalid. Size of header is %d bytes, but must be %d bytes for valid DDS files.",
			name, static_cast<int>(header->m_size), static_cast<int>(DDS_HEADER_SIZE));
		return false;
	}
	if (header->m_pixel_format.m_size != DDS_PIXEL_FORMAT_SIZE) {
		LOG_ERROR("File '%s' is invalid. Size of pixe format header is %d bytes, but must be %d bytes for valid "
			"DDS files.", name, static_cast<int>(header->m_pixel_format.m_size),
			static_cast<int>(DDS_PIXEL_FORMAT_SIZE));
		return false;
	}
	return true;
}

bool check_flags_and_caps(const dds_header *header, const char *name)
{
	uint32_t caps2 = header->m_caps.m_caps2;
	// Comparing with the whole mask demands all four flags; a plain non-zero test would accept a
	// header with just one of them.
	if ((header->m_flags & required_flags) != required_flags) {
		LOG_ERROR("File '%s' is invalid. At least the DDSD_CAPS, DDSD_PIXELFORMAT, DDSD_WIDTH and DDSD_HEIGHT "
			"flags must be set for a valid DDS file.", name);
		return false;
	}
	if (!(header->m_caps.m_caps1 & DDSCAPS_TEXTURE)) {
		LOG_ERROR("File '%s' is invalid. At least DDSCAPS_TEXTURE cap must be set for a valid DDS file.", name);
		return false;
	}
	// One face bit is enough, so a cube map with some of its faces missing still passes.
	if ((caps2 & DDSCAPS2_CUBEMAP) && !(caps2 & DDSCAPS2_CUBEMAP_ALL_FACES)) {
		LOG_ERROR("File '%s' is invalid. At least one cube map face must be set for a valid cube map DDS file.",
			name);
		return false;
	}
	if ((caps2 & DDSCAPS2_CUBEMAP) && (caps2 & DDSCAPS2_VOLUME)) {
		LOG_ERROR("File '%s' is invalid. A valid DDS file can only be a cube map or a volume, not both.", name);
		return false;
	}
	// The reverse is accepted: a volume without the depth flag passes here, and check_counts then
	// gives it a depth of 1.
	if ((header->m_flags & DDSD_DEPTH) && !(caps2 & DDSCAPS2_VOLUME)) {
		LOG_ERROR("File '%s' is invalid. Only volmue images can have a detph value in a valid DDS file.", name);
		return false;
	}
	return true;
}

// Doubtful caps that do not stop the load.
void warn_about_complex_cap(const dds_header *header, const char *name)
{
	// The messages below say "invalid", but nothing is returned and validate_header carries on
	// with the file.
	uint32_t caps = header->m_caps.m_caps1;
	uint32_t caps2 = header->m_caps.m_caps2;
	bool complex = (caps & DDSCAPS_COMPLEX) != 0;
	if ((caps2 & DDSCAPS2_CUBEMAP) && !complex)
		LOG_ERROR("File '%s' is invalid. DDSCAPS_COMPLEX cap should be set for a valid cube map DDS file.", name);
	if ((caps2 & DDSCAPS2_VOLUME) && !complex)
		LOG_ERROR("File '%s' is invalid. DDSCAPS_COMPLEX cap should be set for a valid volume DDS file.", name);
	if ((caps & DDSCAPS_MIPMAP) && !complex)
		LOG_ERROR("File '%s' is invalid. DDSCAPS_COMPLEX cap should be set for a valid DDS file with mipmaps.",
			name);
	if (complex && !(caps & DDSCAPS_MIPMAP) && !(caps2 & DDSCAPS2_VOLUME) && !(caps2 & DDSCAPS2_CUBEMAP))
		LOG_ERROR("File '%s' is invalid. DDSCAPS_COMPLEX cap should be set only if the DDS file is a cube map, "
			"a volume and/or has mipmaps.", name);
}

// Accepts exactly one of FourCC and RGB, or neither when the luminance or alpha flag is set. The
// header is not const because the luminance case rewrites its masks.
bool check_pixel_format_flags(dds_header *header, const char *name)
{
	dds_pixel_format &format = header->m_pixel_format;
	bool has_fourcc = (format.m_flags & DDPF_FOURCC) != 0;
	bool has_rgb = (format.m_flags & DDPF_RGB) != 0;
	if (has_fourcc && has_rgb) {
		LOG_ERROR("File '%s' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixel format "
			"flags.", name);
		return false;
	}
	if (has_fourcc || has_rgb)
		return true;
	// A luminance file describes its channel by the red mask. Copying it to green and blue lets
	// mask_code recognise the grey formats by three equal masks, and lets unpack_levels find no
	// empty colour mask.
	if (format.m_flags & DDPF_LUMINANCE) {
		format.m_green_mask = format.m_red_mask;
		format.m_blue_mask = format.m_red_mask;
		return true;
	}
	if (!(format.m_flags & DDPF_ALPHAPIXELS)) {
		LOG_ERROR("File '%s' is invalid. A valid DDS file must set either DDPF_FORCC or DDPF_RGB as pixe format "
			"flags.", name);
		return false;
	}
	return true;
}

// Leaves a level count from 1 to IMAGE_MAX_MIPMAPS and a depth of at least 1. choose_levels relies
// on this when it subtracts 1 from the count.
bool check_counts(dds_header *header, const char *name)
{
	// Without the mipmap cap the stored count is ignored, whatever it holds, and the file is read
	// as a single level.
	if (!(header->m_caps.m_caps1 & DDSCAPS_MIPMAP)) {
		header->m_mipmap_count = 1;
	} else if (header->m_mipmap_count == 0) {
		LOG_ERROR("File '%s' is invalid. Mipmaped images must have a mipmap count greather than zero.", name);
		return false;
	}
	// Levels beyond the record's tables are never read.
	if (header->m_mipmap_count > static_cast<uint32_t>(IMAGE_MAX_MIPMAPS))
		header->m_mipmap_count = IMAGE_MAX_MIPMAPS;
	if (!(header->m_flags & DDSD_DEPTH)) {
		header->m_depth = 1;
	} else if (header->m_depth == 0) {
		LOG_ERROR("File '%s' is invalid. Volmue images must have a depth greather than zero.", name);
		return false;
	}
	return true;
}

// An RGB file's bit count covers its masks in whole bytes; a count that is
// already whole bytes, covers them and fits a 32-bit pixel is padding the
// writer meant (X8R8G8B8) and stays.
void fix_bit_count(dds_header *header)
{
	dds_pixel_format &format = header->m_pixel_format;
	if (!(format.m_flags & DDPF_RGB))
		return;
	// Joining the masks first counts a bit shared by several channels once.
	uint32_t masks = format.m_red_mask | format.m_green_mask | format.m_blue_mask | format.m_alpha_mask;
	uint32_t needed = whole_bytes_of_bits(bit_population(masks));
	uint32_t stored = format.m_bit_count;
	// With 24 mask bits, a stored count of 32 is kept as padding, but 16 is replaced by 24 because
	// it cannot hold the masks. A count of 15 with 15 mask bits becomes 16, since 15 is not whole
	// bytes.
	bool padded = stored % 8 == 0 && stored >= needed && stored <= 32;
	if (!padded)
		format.m_bit_count = needed;
}

bool validate_header(dds_header *header, const char *name)
{
	// The sizes are checked first because the other fields mean little if the header is not laid
	// out as expected.
	if (!check_sizes(header, name) || !check_flags_and_caps(header, name))
		return false;
	warn_about_complex_cap(header, name);
	if (!check_pixel_format_flags(header, name) || !check_counts(header, name))
		return false;
	// Runs last because it uses the pixel format flags that were checked above. From here on
	// pixel_size gives the step between pixels that the level sizes are built on.
	fix_bit_count(header);
	return true;
}

// Bytes per pixel of the uncompressed format codes (IMAGE_ARGB4 to IMAGE_LA8).
const uint32_t code_pixel_sizes[] = {2, 3, 2, 4, 3, 4, 2, 1, 1, 2};

struct mask_layout {
	uint32_t red, green, blue, alpha;
	uint32_t code;
};

// A layout matches only when all four masks are equal, so the same colour masks with and without
// alpha lead to different codes.
const mask_layout mask_layouts[] = {
	{0xF00, 0xF0, 0xF, 0xF000, IMAGE_ARGB4},
	{0xF800, 0x7E0, 0x1F, 0, IMAGE_R5G6B5},
	{0x7C00, 0x3E0, 0x1F, 0x8000, IMAGE_A1RGB5},
	{0xFF, 0xFF00, 0xFF0000, 0, IMAGE_RGB8},
	{0xFF, 0xFF00, 0xFF0000, 0xFF000000, IMAGE_RGBA8},
	{0xFF0000, 0xFF00, 0xFF, 0xFF000000, IMAGE_BGRA8},
	{0xFF0000, 0xFF00, 0xFF, 0, IMAGE_BGR8},
};

// Not an index into code_pixel_sizes; test for it before looking up a pixel size.
const uint32_t no_code = UINT32_MAX;

// The code of uncompressed masks, or no_code.
uint32_t mask_code(const dds_pixel_format &format)
{
	uint32_t r = format.m_red_mask, g = format.m_green_mask, b = format.m_blue_mask, a = format.m_alpha_mask;
	uint32_t any = r | g | b;
	// Each mask equals the union only when all three are the same, which is the grey or alpha-only
	// case. Equal masks that match none of the three tests go on to the table.
	if (r == any && g == any && b == any) {
		if (any == 0 && a == 0xFF)
			return IMAGE_A8;
		if (any == 0xFF && a == 0)
			return IMAGE_L8;
		if (any == 0xFF && a == 0xFF00)
			return IMAGE_LA8;
	}
	for (const mask_layout &layout : mask_layouts) {
		if (r == layout.red && g == layout.green && b == layout.blue && a == layout.alpha)
			return layout.code;
	}
	return no_code;
}

// The FourCC's code and alpha flag; false for a code without one.
bool fourcc_code(uint32_t code, uint32_t *format, uint8_t *alpha)
{
	switch (code) {
	case DDS_FOURCC_DXT1:
		*format = IMAGE_DXT1;
		*alpha = 0;
		return true;
	case DDS_FOURCC_DXT3:
		*format = IMAGE_DXT3;
		*alpha = 1;
		return true;
	case DDS_FOURCC_DXT5:
		*format = IMAGE_DXT5;
		*alpha = 1;
		return true;
	case DDS_FOURCC_ATI1:
		*format = IMAGE_ATI1;
		*alpha = 0;
		return true;
	case DDS_FOURCC_ATI2:
		*format = IMAGE_ATI2;
		*alpha = 1;
		return true;
	// These two have no code of their own because software_decompression accepts them whatever the
	// GL supports, so the result is RGBA in every case.
	case DDS_FOURCC_DXT2:
	case DDS_FOURCC_DXT4:
		*format = IMAGE_RGBA8;
		*alpha = 1;
		return true;
	default:
		return false;
	}
}

// The block layout to decompress, when the file is decompressed in software.
bool software_decompression(const dds_header *header, uint32_t compression, int unpack, dds_block_kind *kind)
{
	if (!is_fourcc(header))
		return false;
	// Decompress when the caller asks for plain pixels or the set lacks S3TC. With a compression
	// set of 0, every supported block format is decompressed.
	bool s3tc = unpack || !(compression & IMAGE_COMPRESSION_S3TC);
	switch (fourcc(header)) {
	case DDS_FOURCC_DXT1:
		*kind = DDS_BLOCK_DXT1;
		return s3tc;
	case DDS_FOURCC_DXT3:
		*kind = DDS_BLOCK_DXT3;
		return s3tc;
	case DDS_FOURCC_DXT5:
		*kind = DDS_BLOCK_DXT5;
		return s3tc;
	case DDS_FOURCC_DXT2:
		*kind = DDS_BLOCK_DXT3;
		return true;
	case DDS_FOURCC_DXT4:
		*kind = DDS_BLOCK_DXT5;
		return true;
	case DDS_FOURCC_ATI1:
		*kind = DDS_BLOCK_ATI1;
		return unpack || !(compression & IMAGE_COMPRESSION_LATC);
	case DDS_FOURCC_ATI2:
		*kind = DDS_BLOCK_ATI2;
		// Either of the two capabilities is enough to hand ATI2 blocks on, whereas ATI1 above
		// needs the LATC one.
		return unpack || !(compression & (IMAGE_COMPRESSION_LATC | IMAGE_COMPRESSION_3DC));
	default:
		return false;
	}
}

// Files the readers below cannot take whatever is asked: block formats they
// do not know, and pixels of no bytes.
bool check_pixel_layout(const dds_header *header, const char *name)
{
	if (is_fourcc(header)) {
		if (fourcc_block_bytes(fourcc(header)) != 0)
			return true;
		LOG_ERROR("File '%s' is invalid. Its FourCC 0x%08X is not a supported block format.", name, fourcc(header));
		return false;
	}
	if (pixel_size(header) == 0) {
		LOG_ERROR("File '%s' is invalid. Its pixels have a size of zero bytes.", name);
		return false;
	}
	return true;
}

// The levels a load takes: [start, start + count).
struct level_range {
	uint32_t start;
	uint32_t count;
};

// With 5 stored levels, base level 2 gives start 2 and count 3, and base level 9 is clamped to
// start 4 and count 1. The count is at least 1, and the range stays within the stored levels.
level_range choose_levels(const dds_header *header, int single_level, uint32_t base_level)
{
	level_range range;
	uint32_t last = header->m_mipmap_count - 1;
	range.start = base_level < last ? base_level : last;
	range.count = single_level ? 1 : header->m_mipmap_count - range.start;
	return range;
}

// Also used with a count of 0, which gives 0: that is the number of bytes to skip when loading
// starts at level 0.
uint64_t stored_bytes(const dds_header *header, uint32_t first, uint32_t count)
{
	uint64_t total = 0;
	for (uint32_t level = first; level < first + count; level++)
		total = add(total, dds_stored_level_size(header, level));
	return total;
}

uint64_t unpacked_bytes(const dds_header *header, const level_range &range)
{
	uint64_t total = 0;
	for (uint32_t level = range.start; level < range.start + range.count; level++)
		total = add(total, dds_unpacked_level_size(header, level));
	return total;
}

// Record sizes and offsets are 32-bit.
bool check_output_size(uint64_t bytes, const char *name)
{
	// Also catches a saturated total. Passing this check is what makes the later casts to 32 bits
	// lossless.
	if (bytes <= UINT32_MAX)
		return true;
	LOG_ERROR("File '%s' is invalid. Its mipmap levels would need %llu bytes.", name,
		static_cast<unsigned long long>(bytes));
	return false;
}

// The caller takes over the buffer; load_dds finally hands it to image->data. The contents are not
// initialised here, so each user fills the whole buffer.
uint8_t *allocate_levels(uint64_t bytes, const char *name)
{
	uint8_t *data = static_cast<uint8_t *>(malloc_aligned(bytes, image_alignment));
	if (!data)
		LOG_ERROR("Can't allocate %llu bytes for DDS file '%s'.", static_cast<unsigned long long>(bytes), name);
	return data;
}

uint8_t *decompress_levels(const dds_header *header, dds_block_kind kind, const uint8_t *src,
	const level_range &range, const char *name)
{
	// Only the full-size extents must be multiples of four. Smaller levels may end below a block:
	// level 2 of an 8 x 8 image is 2 x 2 and is still read from one whole block.
	if (header->m_height % block_side != 0) {
		LOG_ERROR("Can`t decompressed DDS file %s because height is %d and not a multiple of four.", name,
			static_cast<int>(header->m_height));
		return nullptr;
	}
	if (header->m_width % block_side != 0) {
		LOG_ERROR("Can`t decompressed DDS file %s because width is %d and not a multiple of four.", name,
			static_cast<int>(header->m_width));
		return nullptr;
	}
	// Both refusals come before the allocation, so no failing path below has a buffer to free.
	uint64_t total = unpacked_bytes(header, range);
	if (!check_output_size(total, name))
		return nullptr;
	uint8_t *data = allocate_levels(total, name);
	if (!data)
		return nullptr;
	uint8_t *dest = data;
	for (uint32_t level = range.start; level < range.start + range.count; level++) {
		uint32_t w = level_extent(header->m_width, level);
		uint32_t h = level_extent(header->m_height, level);
		decompress_dds_level(kind, src, w, h, dest);
		// Source and destination advance at different rates. An 8 x 8 DXT1 level takes 4 blocks,
		// or 32 bytes, and yields 64 pixels, or 256 bytes.
		src += dds_stored_level_size(header, level);
		dest += dds_unpacked_level_size(header, level);
	}
	return data;
}

uint8_t *unpack_levels(const dds_header *header, const uint8_t *src, uint64_t src_bytes, const char *name)
{
	const dds_pixel_format &format = header->m_pixel_format;
	// Alpha-only files end here when unpacking is requested, since their colour masks are empty.
	// An empty alpha mask is allowed.
	if (!format.m_red_mask || !format.m_green_mask || !format.m_blue_mask) {
		LOG_ERROR("File '%s' can't be unpacked: its red, green and blue masks must not be empty.", name);
		return nullptr;
	}
	// Levels lie one after another without gaps, so they are unpacked as a single run. For 4 x 4
	// pixels of 24 bits with three levels, 63 bytes are 16 + 4 + 1 = 21 pixels and become 84
	// bytes, the same total as the per-level unpacked sizes.
	uint64_t pixels = src_bytes / pixel_size(header);
	uint64_t total = multiply(pixels, rgba_bytes);
	if (!check_output_size(total, name))
		return nullptr;
	uint8_t *data = allocate_levels(total, name);
	if (!data)
		return nullptr;
	fast_unpack_sized(src, static_cast<uint32_t>(pixels), pixel_size(header), format.m_red_mask,
		format.m_green_mask, format.m_blue_mask, format.m_alpha_mask, data);
	return data;
}

uint8_t *copy_levels(const uint8_t *src, uint64_t bytes, const char *name)
{
	// Levels are kept exactly as stored, so the sizes recorded for them must be the stored ones;
	// load_dds clears its unpacked flag for this case.
	if (!check_output_size(bytes, name))
		return nullptr;
	uint8_t *data = allocate_levels(bytes, name);
	if (data)
		memcpy(data, src, static_cast<size_t>(bytes));
	return data;
}

// Entry k describes level start + k in the record's buffer; a single level
// has its size only.
void get_dds_sizes_and_offsets(const dds_header *header, const level_range &range, bool unpacked,
	int single_level, image_record *image)
{
	// Clearing both tables first leaves zeros in the entries past the last level, and an offset of
	// 0 for a single level.
	memset(image->sizes, 0, sizeof(image->sizes));
	memset(image->offsets, 0, sizeof(image->offsets));
	uint32_t offset = 0;
	for (uint32_t k = 0; k < range.count; k++) {
		uint32_t level = range.start + k;
		// Has to match how the buffer was filled, otherwise the offsets would point into the
		// middle of levels.
		uint64_t size = unpacked ? dds_unpacked_level_size(header, level) : dds_stored_level_size(header, level);
		image->sizes[k] = static_cast<uint32_t>(size);
		if (single_level)
			return;
		image->offsets[k] = offset;
		// Cannot wrap, because the total of these sizes passed check_output_size before the buffer
		// was allocated.
		offset += image->sizes[k];
	}
}

} // namespace

int init_dds_image(qv_file *file, dds_header *header)
{
	const char *name = qv_file_name(file);
	// The loader may already have read the first bytes to recognise the file, so reading restarts
	// at the beginning.
	qv_seek(file, 0, 0);
	uint8_t magic[magic_size];
	if (qv_read(file, magic_size, magic) != magic_size || !check_dds(magic)) {
		LOG_ERROR("File '%s' is invalid. Wrong magic number for a valid DDS.", name);
		return 0;
	}
	uint8_t bytes[DDS_HEADER_SIZE];
	if (qv_read(file, DDS_HEADER_SIZE, bytes) != DDS_HEADER_SIZE) {
		LOG_ERROR("File '%s' is invalid. It holds %lld bytes, but a DDS file has at least %d.", name,
			static_cast<long long>(qv_get_size(file)), static_cast<int>(DDS_DATA_OFFSET));
		return 0;
	}
	// On failure the header may be partly rewritten, so callers must not use it after a 0.
	decode_header(bytes, header);
	return validate_header(header, name) ? 1 : 0;
}

void detect_dds_file_format(const dds_header *header, uint32_t *format, uint8_t *alpha, int *unpack)
{
	*unpack = 0;
	// For a FourCC file the masks are not looked at. An unknown code is reported as RGBA that
	// needs unpacking; load_dds has refused such a file before this point, but get_dds_information
	// can still report it.
	if (is_fourcc(header)) {
		if (fourcc_code(fourcc(header), format, alpha))
			return;
		*format = IMAGE_RGBA8;
		*alpha = 0;
		*unpack = 1;
		return;
	}
	*alpha = header->m_pixel_format.m_alpha_mask != 0 ? 1 : 0;
	// Masks alone do not settle the format: the code is used only if its pixel size equals the
	// file's. 24-bit masks in 32-bit pixels would otherwise be copied with the wrong step.
	uint32_t code = mask_code(header->m_pixel_format);
	// Padded pixels (X8R8G8B8 read by masks as B, G, R) have no code.
	if (code == no_code || code_pixel_sizes[code] != pixel_size(header)) {
		*format = IMAGE_RGBA8;
		*unpack = 1;
		return;
	}
	*format = code;
}

uint64_t dds_stored_level_size(const dds_header *header, uint32_t level)
{
	// Both factors fit 32 bits, so w * h cannot overflow 64 bits; only the final multiplication by
	// the byte count needs the saturating helper.
	uint64_t w = level_extent(header->m_width, level);
	uint64_t h = level_extent(header->m_height, level);
	if (is_fourcc(header)) {
		uint32_t block_bytes = fourcc_block_bytes(fourcc(header));
		// Partial blocks are stored whole: a 10 x 6 DXT1 level has 3 x 2 blocks, or 48 bytes, and
		// a 1 x 1 level still takes 8.
		if (block_bytes)
			return multiply((w + 3) / 4 * ((h + 3) / 4), block_bytes);
	}
	return multiply(w * h, pixel_size(header));
}

uint64_t dds_unpacked_level_size(const dds_header *header, uint32_t level)
{
	uint64_t w = level_extent(header->m_width, level);
	uint64_t h = level_extent(header->m_height, level);
	return multiply(w * h, rgba_bytes);
}

int load_dds(qv_file *file, uint32_t compression, int unpack, int single_level, uint32_t base_level,
	image_record *image)
{
	if (!file || !image)
		return 0;
	const char *name = qv_file_name(file);
	dds_header header;
	if (!init_dds_image(file, &header) || !check_pixel_layout(&header, name))
		return 0;

	level_range range = choose_levels(&header, single_level, base_level);
	// Levels are stored largest first, so those before the start must be measured to find where
	// reading begins. For an 8 x 8 DXT1 file read from level 1, that is 32 bytes.
	uint64_t skipped = stored_bytes(&header, 0, range.start);
	uint64_t chosen = stored_bytes(&header, range.start, range.count);
	uint64_t needed = add(add(DDS_DATA_OFFSET, skipped), chosen);
	uint64_t file_size = static_cast<uint64_t>(qv_get_size(file));
	// This is the bounds check for all the reads that follow; the pointer is formed and the pixels
	// are touched only after it passes. Bytes beyond the needed levels are ignored.
	if (needed > file_size) {
		LOG_ERROR("File '%s' is invalid. It holds %llu bytes, but its mipmap levels need %llu bytes.", name,
			static_cast<unsigned long long>(file_size), static_cast<unsigned long long>(needed));
		return 0;
	}
	const uint8_t *src = static_cast<const uint8_t *>(qv_get_pointer(file)) + DDS_DATA_OFFSET + skipped;

	uint32_t format;
	uint8_t alpha;
	int unpack_required;
	detect_dds_file_format(&header, &format, &alpha, &unpack_required);
	dds_block_kind kind;
	bool unpacked = true;
	uint8_t *data;
	// Decompression is tested first because block data cannot be unpacked by masks. With unpack
	// set it accepts every supported FourCC, so the next branch sees uncompressed pixels only.
	if (software_decompression(&header, compression, unpack, &kind)) {
		data = decompress_levels(&header, kind, src, range, name);
		format = IMAGE_RGBA8;
	} else if (unpack || unpack_required) {
		data = unpack_levels(&header, src, chosen, name);
		format = IMAGE_RGBA8;
	} else {
		data = copy_levels(src, chosen, name);
		unpacked = false;
	}
	// The record has not been written yet, so the zero-filled image passed in keeps its null data
	// pointer on every failure.
	if (!data)
		return 0;

	image->data = data;
	// The record describes the first level taken, not the file's full size: a 256-pixel width read
	// from level 2 is recorded as 64.
	image->width = level_extent(header.m_width, range.start);
	image->height = level_extent(header.m_height, range.start);
	image->mipmaps = range.count;
	image->format = format;
	image->alpha = alpha;
	get_dds_sizes_and_offsets(&header, range, unpacked, single_level, image);
	return 1;
}

int get_dds_information(qv_file *file, image_record *image)
{
	if (!file || !image)
		return 0;
	// Cleared before the header is read, so a file that fails leaves a zeroed record rather than
	// old values.
	memset(image, 0, sizeof(*image));
	dds_header header;
	if (!init_dds_image(file, &header))
		return 0;
	int unpack_required;
	// Reports the format as stored. A DXT1 file is named as such here even if load_dds would
	// decompress it to RGBA for the given compression set.
	detect_dds_file_format(&header, &image->format, &image->alpha, &unpack_required);
	image->width = header.m_width;
	image->height = header.m_height;
	image->mipmaps = header.m_mipmap_count;
	return 1;
}
