// Writes the demo actors' skeletal models into a data folder:
//   qv_cal3d_models <data folder>
// gives actors/humanoid, actors/creature and actors/bird (see
// cal3d_models.h). Exit status 1 when a file could not be written.
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "cal3d_models.h"

namespace
{

void make_dirs(const std::string &path)
{
	for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
		mkdir(path.substr(0, at).c_str(), 0755);
	mkdir(path.c_str(), 0755);
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: qv_cal3d_models <data folder>\n");
		return 2;
	}
	std::string data = argv[1];
	bool ok = true;
	for (const qvmodels::model_spec &model : {qvmodels::humanoid(), qvmodels::creature(), qvmodels::bird()}) {
		make_dirs(data + "/" + model.folder);
		ok = ok && qvmodels::write_model(data, model);
	}
	ok = ok && qvmodels::write_humanoid_parts(data);
	if (!ok) {
		fprintf(stderr, "qv_cal3d_models: %s\n", CalError::getLastErrorDescription().c_str());
		return 1;
	}
	return 0;
}
