// Skeletal models read through the virtual file system. Cal3D's loader
// reads its binary skeleton, mesh and animation files from a data source;
// QvDataSource is that source over qv_open, so model files are found in
// folders, compressed files and archives like every other data file.
// Numbers are taken as stored (little-endian); a string's announced length
// is capped by the bytes that remain, so a damaged file cannot ask for a
// huge buffer. Cal3D's loader trusts counts and ids, so every file is first
// walked here and refused unless well formed (the library's own file
// version only), and a mesh or an animation naming bones its model's
// skeleton lacks is refused; the refusal is Cal3D's last error. Animations go through one process-wide cache keyed by
// (file name, scale): each file is parsed and scaled once per scale, a file
// that failed is not tried again, and every core model that names it shares
// the one object. Nothing here prints: callers report failures with
// Cal3D's last error text. Main thread only (no locks). Shared by the
// client and the map editor.
#ifndef QV_ACTORS_CAL3D_IO_WRAPPER_H
#define QV_ACTORS_CAL3D_IO_WRAPPER_H

#include <map>
#include <string>
#include <utility>

#include <cal3d/cal3d.h>

struct qv_file;

enum model_file_kind { MODEL_SKELETON, MODEL_MESH, MODEL_ANIMATION };

class QvDataSource : public CalDataSource
{
public:
	explicit QvDataSource(const std::string &file_name);
	// Whether the unread bytes are a well-formed file of that kind (counts
	// within the file, ids in range, bones a forest): Cal3D's loader
	// trusts them.
	bool holds_sound(model_file_kind kind) const;
	~QvDataSource() override;
	QvDataSource(const QvDataSource &) = delete;
	QvDataSource &operator=(const QvDataSource &) = delete;

	bool ok() const override;
	void setError() const override;
	bool readBytes(void *buffer, int length) override;
	bool readFloat(float &value) override;
	bool readInteger(int &value) override;
	bool readString(std::string &value) override;

private:
	qv_file *file_;
};

class CalAnimationCache
{
public:
	static CalAnimationCache &instance();
	// The animation of that file at that scale, null when it failed to load
	// (now or on an earlier request).
	CalCoreAnimationPtr loadAnimation(const std::string &file_name, float scale);
	// How many distinct (file, scale) keys were ever loaded or refused.
	size_t size() const { return cache_.size(); }

private:
	CalAnimationCache() = default;
	~CalAnimationCache();
	std::map<std::pair<std::string, float>, CalCoreAnimationPtr> cache_;
};

// One animation file, checked and read (not scaled, not cached); null when
// missing or refused.
CalCoreAnimationPtr load_checked_animation(const std::string &file_name);
// Frees the tracks and keyframes of an animation that nothing will play
// again: Cal3D's animation leaves them behind when it is destroyed.
void release_core_animation_tracks(CalCoreAnimation *animation);
// Whether every track of the animation names a bone of the model's
// skeleton.
bool animation_fits_model(CalCoreModel *core_model, CalCoreAnimation *animation);

// The loader's flag that inverts the V texture coordinate of every mesh
// loaded afterwards.
void set_invert_v_coord();
// True when the skeleton was loaded and made the core model's skeleton.
bool CalCoreModel_QVLoadCoreSkeleton(CalCoreModel *core_model, const char *file_name);
// The new core mesh id, or -1.
int CalCoreModel_QVLoadCoreMesh(CalCoreModel *core_model, const char *file_name);
// The core animation id of the cached (file, scale) animation, or -1.
int CalCoreModel_QVLoadCoreAnimation(CalCoreModel *core_model, const char *file_name, float scale);

#endif
