#include "actors/cal3d_io_wrapper.h"

#include <cstring>
#include <vector>

#include <cal3d/cal3d_wrapper.h>

#include "io/qvfilewrapper.h"

QvDataSource::QvDataSource(const std::string &file_name) : file_(qv_open(file_name.c_str())) {}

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
	return qv_read(file_, length, buffer) == length;
}

bool QvDataSource::readFloat(float &value)
{
	return file_ && qv_read_float(file_, &value);
}

bool QvDataSource::readInteger(int &value)
{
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
	value.assign(bytes.data(), strnlen(bytes.data(), static_cast<size_t>(length)));
	return true;
}

CalAnimationCache &CalAnimationCache::instance()
{
	static CalAnimationCache cache;
	return cache;
}

CalCoreAnimationPtr CalAnimationCache::loadAnimation(const std::string &file_name, float scale)
{
	std::pair<std::string, float> key(file_name, scale);
	auto found = cache_.find(key);
	if (found != cache_.end())
		return found->second;
	QvDataSource source(file_name);
	CalCoreAnimationPtr animation = CalLoader::loadCoreAnimation(source, nullptr);
	if (animation) {
		CalCoreAnimation_Scale(animation.get(), scale);
		animation->setFilename(file_name);
	}
	cache_.emplace(key, animation);
	return animation;
}

void set_invert_v_coord()
{
	CalLoader::setLoadingMode(LOADER_INVERT_V_COORD);
}

bool CalCoreModel_QVLoadCoreSkeleton(CalCoreModel *core_model, const char *file_name)
{
	QvDataSource source(file_name ? file_name : "");
	CalCoreSkeletonPtr skeleton = CalLoader::loadCoreSkeleton(source);
	if (!skeleton)
		return false;
	core_model->setCoreSkeleton(skeleton.get());
	return true;
}

int CalCoreModel_QVLoadCoreMesh(CalCoreModel *core_model, const char *file_name)
{
	QvDataSource source(file_name ? file_name : "");
	CalCoreMeshPtr mesh = CalLoader::loadCoreMesh(source);
	if (!mesh)
		return -1;
	mesh->setFilename(file_name);
	return core_model->addCoreMesh(mesh.get());
}

int CalCoreModel_QVLoadCoreAnimation(CalCoreModel *core_model, const char *file_name, float scale)
{
	CalCoreAnimationPtr animation = CalAnimationCache::instance().loadAnimation(file_name ? file_name : "", scale);
	if (!animation)
		return -1;
	return core_model->addCoreAnimation(animation.get());
}
