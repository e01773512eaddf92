/*
 * Opens model files through the virtual file system and lets Cal3D parse one only after its bytes
 * have been walked. Each load function builds a QvDataSource, asks holds_sound to walk the unread
 * bytes, then gives the same source to CalLoader, which pulls the data again through the read
 * methods. A file that did not open skips the walk and reaches the loader with ok() false. Meshes
 * and animations are then compared with the bones of the core model, so the skeleton has to be
 * loaded first. Animations pass through CalAnimationCache, whose objects are shared between
 * models.
 */
#include "actors/cal3d_io_wrapper.h"

#include <cstring>
#include <vector>

#include <cal3d/cal3d_wrapper.h>
#include <cal3d/coretrack.h>

#include "io/qvfilewrapper.h"

namespace
{

// Cal3D's loader trusts the counts and ids of the files it reads; each file
// is walked here first, with every count bounded by the bytes left and
// every id checked, and refused unless it holds exactly what the loader
// will read.
class byte_walker
{
public:
	byte_walker(const unsigned char *begin, const unsigned char *end) : at_(begin), end_(end) {}
	bool ok() const { return ok_; }
	// Zero after a failure, so a later count() cannot accept records from a walk that has already
	// gone wrong.
	size_t left() const { return ok_ ? static_cast<size_t>(end_ - at_) : 0; }
	int32_t integer()
	{
		int32_t value = 0;
		// Failure is sticky and reads then give 0, so callers may read several fields in a row and
		// test ok() once.
		if (!need(4))
			return 0;
		// The top byte is widened to unsigned before the shift because it may reach the sign bit.
		// Bytes 01 02 00 00 give 513, four bytes of FF give -1.
		value = static_cast<int32_t>(at_[0] | (at_[1] << 8) | (at_[2] << 16) | (static_cast<uint32_t>(at_[3]) << 24));
		at_ += 4;
		return value;
	}
	float real()
	{
		int32_t bits = integer();
		float value;
		memcpy(&value, &bits, sizeof(value));
		return value;
	}
	void skip(size_t bytes)
	{
		// The position moves only when the bytes are there, so at_ never passes end_.
		if (need(bytes))
			at_ += bytes;
	}
	void floats(size_t count) { skip(count * 4); }
	void string()
	{
		int32_t length = integer();
		if (length < 0)
			ok_ = false;
		else
			skip(static_cast<size_t>(length));
	}
	// A count of records of at least `record` bytes each that must fit.
	int32_t count(size_t record)
	{
		// Dividing the bytes left, instead of multiplying the count, cannot overflow. With 100
		// bytes left and records of 8, at most 12 are accepted. A refused count comes back as 0,
		// so it is harmless as a loop bound or a vector size.
		int32_t n = integer();
		if (n < 0 || static_cast<size_t>(n) > left() / record)
			ok_ = false;
		return ok_ ? n : 0;
	}
	bool header(const char magic[4])
	{
		if (!need(4) || memcmp(at_, magic, 4) != 0)
			return ok_ = false;
		at_ += 4;
		if (integer() != Cal::CURRENT_FILE_VERSION)
			ok_ = false;
		return ok_;
	}
	void fail() { ok_ = false; }

private:
	bool need(size_t bytes)
	{
		if (!ok_ || static_cast<size_t>(end_ - at_) < bytes)
			ok_ = false;
		return ok_;
	}
	const unsigned char *at_;
	const unsigned char *end_;
	bool ok_ = true;
};

// The minimum sizes assume empty variable parts. A bone is a name length, 14 floats, a parent and
// a child count: 68 bytes with no name and no children.
const size_t BONE_MIN_BYTES = 4 + 14 * 4 + 4 + 4;
const size_t SUBMESH_MIN_BYTES = 6 * 4;
// Six floats, two collapse values and an influence count, 36 bytes; texture coordinates,
// influences and the spring weight depend on other counts and are left out.
const size_t VERTEX_MIN_BYTES = 6 * 4 + 4 + 4 + 4;
const size_t TRACK_MIN_BYTES = 8;
const size_t KEYFRAME_BYTES = 8 * 4;
const int MAX_TEXTURE_MAPS = 8;

bool skeleton_bytes_are_sound(const unsigned char *begin, const unsigned char *end)
{
	byte_walker in(begin, end);
	if (!in.header(Cal::SKELETON_FILE_MAGIC))
		return false;
	int32_t bones = in.count(BONE_MIN_BYTES);
	// The count is already limited to one bone per 68 bytes left, so these vectors stay in
	// proportion to the file.
	std::vector<int32_t> parents(bones);
	std::vector<std::vector<int32_t>> children(bones);
	for (int32_t b = 0; b < bones && in.ok(); b++) {
		in.string();
		in.floats(14);
		parents[b] = in.integer();
		int32_t n = in.count(4);
		for (int32_t c = 0; c < n && in.ok(); c++)
			children[b].push_back(in.integer());
	}
	// Leftover bytes are refused as well as missing ones.
	if (!in.ok() || in.left() != 0)
		return false;
	// A forest: parents in range, children naming their own parent, and
	// every chain of parents reaching a root. Every parent is checked
	// before any chain is walked: a chain runs ahead of the bone checked.
	for (int32_t b = 0; b < bones; b++)
		if (parents[b] < -1 || parents[b] >= bones)
			return false;
	for (int32_t b = 0; b < bones; b++) {
		for (int32_t c : children[b])
			if (c < 0 || c >= bones || parents[c] != b)
				return false;
		int32_t at = b;
		// A chain without a loop ends within as many steps as there are bones, so going beyond
		// that proves a cycle. Two bones naming each other are refused when steps reaches 3.
		for (int32_t steps = 0; at != -1; steps++) {
			if (steps > bones)
				return false;
			at = parents[at];
		}
	}
	return true;
}

bool mesh_bytes_are_sound(const unsigned char *begin, const unsigned char *end)
{
	byte_walker in(begin, end);
	if (!in.header(Cal::MESH_FILE_MAGIC))
		return false;
	int32_t submeshes = in.count(SUBMESH_MIN_BYTES);
	for (int32_t s = 0; s < submeshes && in.ok(); s++) {
		in.integer(); // material thread
		int32_t vertices = in.integer();
		int32_t faces = in.integer();
		int32_t lods = in.integer();
		int32_t springs = in.integer();
		int32_t maps = in.integer();
		// All six header fields are read before the test, so left() covers only the submesh's
		// body. A face takes 12 bytes (three ids) and a spring 16 (two ids, two floats); the limit
		// on faces also bounds the faces * 3 loop below.
		if (vertices < 0 || faces < 0 || lods < 0 || springs < 0 || maps < 0 || maps > MAX_TEXTURE_MAPS ||
		    static_cast<size_t>(vertices) > in.left() / VERTEX_MIN_BYTES ||
		    static_cast<size_t>(faces) > in.left() / 12 || static_cast<size_t>(springs) > in.left() / 16) {
			in.fail();
			break;
		}
		for (int32_t v = 0; v < vertices && in.ok(); v++) {
			in.floats(6);
			int32_t collapse = in.integer();
			int32_t face_collapses = in.integer();
			// A collapse id of -1 is accepted beside the vertex ids.
			if (collapse < -1 || collapse >= vertices || face_collapses < 0)
				in.fail();
			in.floats(2 * static_cast<size_t>(maps));
			// Each influence is 8 bytes and is skipped unread: its bone id can only be judged
			// against a skeleton, which mesh_fits_skeleton does after loading.
			int32_t influences = in.count(8);
			in.skip(8 * static_cast<size_t>(influences));
			// The extra float per vertex exists only in a submesh with springs; misjudging it
			// would shift everything read afterwards.
			if (springs > 0)
				in.floats(1);
		}
		for (int32_t k = 0; k < springs && in.ok(); k++) {
			int32_t a = in.integer(), b = in.integer();
			if (a < 0 || a >= vertices || b < 0 || b >= vertices)
				in.fail();
			in.floats(2);
		}
		for (int32_t f = 0; f < faces * 3 && in.ok(); f++) {
			int32_t id = in.integer();
			if (id < 0 || id >= vertices)
				in.fail();
		}
	}
	return in.ok() && in.left() == 0;
}

bool animation_bytes_are_sound(const unsigned char *begin, const unsigned char *end)
{
	byte_walker in(begin, end);
	if (!in.header(Cal::ANIMATION_FILE_MAGIC))
		return false;
	// The loader refuses an animation with no tracks, a track with no
	// keyframes or a duration that is not positive, but only after it has
	// built the tracks before that point, which it then leaks: all are
	// refused here, a duration that is not a number too (the mixer would
	// spin on it).
	float duration = in.real();
	// Negated on purpose: comparisons with NaN are false, so a plain test for <= 0 would let it
	// through.
	if (!(duration > 0.0f))
		in.fail();
	int32_t tracks = in.count(TRACK_MIN_BYTES);
	if (tracks == 0)
		in.fail();
	for (int32_t t = 0; t < tracks && in.ok(); t++) {
		// Only the lower bound can be tested here; animation_fits_skeleton tests the upper one.
		if (in.integer() < 0)
			in.fail();
		int32_t keyframes = in.count(KEYFRAME_BYTES);
		if (keyframes == 0)
			in.fail();
		in.skip(KEYFRAME_BYTES * static_cast<size_t>(keyframes));
	}
	return in.ok() && in.left() == 0;
}

void refuse(const std::string &file_name)
{
	CalError::setLastError(CalError::INVALID_FILE_FORMAT, __FILE__, __LINE__, file_name);
}

int bone_count(CalCoreModel *core_model)
{
	// Without a skeleton the count is 0, so a mesh with influences or an animation with tracks is
	// refused.
	CalCoreSkeleton *skeleton = core_model->getCoreSkeleton();
	return skeleton ? static_cast<int>(skeleton->getVectorCoreBone().size()) : 0;
}

// Influences must name bones of the model's skeleton.
bool mesh_fits_skeleton(CalCoreMesh *mesh, int bones)
{
	for (CalCoreSubmesh *submesh : mesh->getVectorCoreSubmesh())
		for (const CalCoreSubmesh::Vertex &vertex : submesh->getVectorVertex())
			for (const CalCoreSubmesh::Influence &influence : vertex.vectorInfluence)
				if (influence.boneId < 0 || influence.boneId >= bones)
					return false;
	return true;
}

bool animation_fits_skeleton(CalCoreAnimation *animation, int bones)
{
	for (CalCoreTrack *track : animation->getListCoreTrack())
		if (track->getCoreBoneId() < 0 || track->getCoreBoneId() >= bones)
			return false;
	return true;
}

} // namespace

QvDataSource::QvDataSource(const std::string &file_name) : file_(qv_open(file_name.c_str())) {}

bool QvDataSource::holds_sound(model_file_kind kind) const
{
	if (!file_)
		return false;
	// The walkers get copies of the pointers, so the read position stays put and the loader starts
	// at the same byte.
	const unsigned char *begin = file_->current, *end = file_->end;
	switch (kind) {
	case MODEL_SKELETON:
		return skeleton_bytes_are_sound(begin, end);
	case MODEL_MESH:
		return mesh_bytes_are_sound(begin, end);
	case MODEL_ANIMATION:
		return animation_bytes_are_sound(begin, end);
	}
	return false;
}

QvDataSource::~QvDataSource()
{
	if (file_)
		qv_close(file_);
}

bool QvDataSource::ok() const
{
	return file_ != nullptr;
}

void QvDataSource::setError() const {}

bool QvDataSource::readBytes(void *buffer, int length)
{
	if (!file_ || length < 0)
		return false;
	if (length == 0)
		return true;
	// A short read counts as a failure, even though part of the buffer may be filled.
	return qv_read(file_, length, buffer) == length;
}

bool QvDataSource::readFloat(float &value)
{
	return file_ && qv_read_float(file_, &value);
}

bool QvDataSource::readInteger(int &value)
{
	// Read into a local first, so the caller's value is unchanged on failure.
	int32_t v;
	if (!file_ || !qv_read_int(file_, &v))
		return false;
	value = v;
	return true;
}

bool QvDataSource::readString(std::string &value)
{
	int length;
	if (!readInteger(length) || length < 0)
		return false;
	// A string cut short by the end of the file yields what is there; the
	// cap keeps a damaged length from asking for a huge buffer.
	int64_t remaining = file_->end - file_->current;
	if (length > remaining)
		length = static_cast<int>(remaining);
	std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
	if (length > 0)
		qv_read(file_, length, bytes.data());
	// The text stops at the first zero byte, so a terminator counted in the stored length does not
	// end up inside the string.
	value.assign(bytes.data(), strnlen(bytes.data(), static_cast<size_t>(length)));
	return true;
}

CalAnimationCache &CalAnimationCache::instance()
{
	// Built on first use and destroyed at program exit, when the destructor frees the tracks.
	static CalAnimationCache cache;
	return cache;
}

CalAnimationCache::~CalAnimationCache()
{
	for (auto &entry : cache_)
		if (entry.second)
			release_core_animation_tracks(entry.second.get());
}

CalCoreAnimationPtr CalAnimationCache::loadAnimation(const std::string &file_name, float scale)
{
	// The scale belongs to the key because scaling alters the object itself: one file at 1.0 and
	// at 0.5 needs two objects.
	std::pair<std::string, float> key(file_name, scale);
	auto found = cache_.find(key);
	if (found != cache_.end())
		return found->second;
	CalCoreAnimationPtr animation = load_checked_animation(file_name);
	if (animation) {
		CalCoreAnimation_Scale(animation.get(), scale);
		animation->setFilename(file_name);
	}
	// A null result is stored too; that entry is what stops a second attempt.
	cache_.emplace(key, animation);
	return animation;
}

CalCoreAnimationPtr load_checked_animation(const std::string &file_name)
{
	QvDataSource source(file_name);
	if (source.ok() && !source.holds_sound(MODEL_ANIMATION)) {
		refuse(file_name);
		return nullptr;
	}
	return CalLoader::loadCoreAnimation(source, nullptr);
}

void release_core_animation_tracks(CalCoreAnimation *animation)
{
	// The tracks are deleted first and the list cleared after, so no dangling pointers remain and
	// a second call finds nothing to free.
	for (CalCoreTrack *track : animation->getListCoreTrack()) {
		track->destroy();
		delete track;
	}
	animation->getListCoreTrack().clear();
}

bool animation_fits_model(CalCoreModel *core_model, CalCoreAnimation *animation)
{
	return animation_fits_skeleton(animation, bone_count(core_model));
}

void set_invert_v_coord()
{
	CalLoader::setLoadingMode(LOADER_INVERT_V_COORD);
}

bool CalCoreModel_QVLoadCoreSkeleton(CalCoreModel *core_model, const char *file_name)
{
	QvDataSource source(file_name ? file_name : "");
	if (source.ok() && !source.holds_sound(MODEL_SKELETON)) {
		refuse(file_name);
		return false;
	}
	CalCoreSkeletonPtr skeleton = CalLoader::loadCoreSkeleton(source);
	if (!skeleton)
		return false;
	core_model->setCoreSkeleton(skeleton.get());
	return true;
}

int CalCoreModel_QVLoadCoreMesh(CalCoreModel *core_model, const char *file_name)
{
	QvDataSource source(file_name ? file_name : "");
	if (source.ok() && !source.holds_sound(MODEL_MESH)) {
		refuse(file_name);
		return -1;
	}
	CalCoreMeshPtr mesh = CalLoader::loadCoreMesh(source);
	if (!mesh)
		return -1;
	// Influence ids are known only once the mesh is parsed, so this check follows the load; a
	// refused mesh never reaches the core model.
	if (!mesh_fits_skeleton(mesh.get(), bone_count(core_model))) {
		refuse(file_name);
		return -1;
	}
	mesh->setFilename(file_name);
	return core_model->addCoreMesh(mesh.get());
}

int CalCoreModel_QVLoadCoreAnimation(CalCoreModel *core_model, const char *file_name, float scale)
{
	CalCoreAnimationPtr animation = CalAnimationCache::instance().loadAnimation(file_name ? file_name : "", scale);
	if (!animation)
		return -1;
	// Checked for each model, not once per file, because the cached animation may have been loaded
	// for a model with more bones. A refusal here leaves the cache entry in place for others.
	if (!animation_fits_model(core_model, animation.get())) {
		refuse(file_name);
		return -1;
	}
	return core_model->addCoreAnimation(animation.get());
}
