// The seed corpus of cal3d_models_fuzz: every file of the three demo actors
// from our Cal3D generator, each behind its kind byte (0 skeleton, 1 mesh,
// 2 animation).
//   cal3d_models_seeds <corpus folder>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "../tools/cal3d_models.h"

namespace
{

// Returns an empty string for a file that cannot be opened as well as for an empty one; main
// counts both as failure.
std::string slurp(const std::string &path)
{
	std::string bytes;
	FILE *file = fopen(path.c_str(), "rb");
	if (!file)
		return bytes;
	char buffer[4096];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
		bytes.append(buffer, n);
	fclose(file);
	return bytes;
}

// The kind goes out as a raw byte, not a digit, because the fuzzer takes data[0] % 3. fclose
// flushes what is buffered, so its result decides success.
bool write_seed(const std::string &path, char kind, const std::string &bytes)
{
	FILE *file = fopen(path.c_str(), "wb");
	if (!file)
		return false;
	fputc(kind, file);
	fwrite(bytes.data(), 1, bytes.size(), file);
	return fclose(file) == 0;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: cal3d_models_seeds <corpus folder>\n");
		return 2;
	}
	std::string corpus = argv[1];
	char pattern[] = "/tmp/qvseeds-XXXXXX";
	std::string work = mkdtemp(pattern) ? pattern : "/tmp";
	// Once this is false the && chains write no more models or seeds, but the removals still run.
	bool ok = true;
	int n = 0;
	for (const qvmodels::model_spec &model : {qvmodels::humanoid(), qvmodels::creature(), qvmodels::bird()}) {
		mkdir((work + "/actors").c_str(), 0700);
		mkdir((work + "/" + model.folder).c_str(), 0700);
		ok = ok && qvmodels::write_model(work, model);
		std::string dir = work + "/" + model.folder + "/";
		const struct {
			const char *name;
			char kind;
		} files[] = {{model.skeleton, 0}, {"body.cmf", 1}, {"walk.caf", 2}, {"death.caf", 2}};
		for (const auto &f : files) {
			// Four files from each of three models give seed0 to seed11; the creature's skeleton
			// is seed4.
			std::string bytes = slurp(dir + f.name);
			ok = ok && !bytes.empty() && write_seed(corpus + "/seed" + std::to_string(n++), f.kind, bytes);
			remove((dir + f.name).c_str());
		}
		// These files are not used as seeds, but rmdir takes only an empty folder.
		for (const char *rest : {"idle.caf", "attack.caf", "skin.png"})
			remove((dir + rest).c_str());
		rmdir(dir.c_str());
	}
	rmdir((work + "/actors").c_str());
	rmdir(work.c_str());
	return ok ? 0 : 1;
}
