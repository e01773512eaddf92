// Skeletal model files as the actor definitions read them: the first byte
// chooses skeleton, mesh or animation, the rest is the file. Meshes and
// animations go into a model on the demo humanoid's skeleton; whatever
// loads is posed, animated and skinned.
#include "fuzz_support.h"

#include "../tools/cal3d_models.h"
#include "actors/cal3d_io_wrapper.h"

namespace
{

// Made at the first input and kept for the whole process, so the generator's files are written and
// the skeleton loaded just once. The folders must exist before write_model runs.
CalCoreModel &humanoid_model()
{
	static CalCoreModel *model = [] {
		const std::string &data = qvfuzz::private_folders();
		qvmodels::model_spec spec = qvmodels::humanoid();
		mkdir((data + "actors").c_str(), 0700);
		mkdir((data + spec.folder).c_str(), 0700);
		qvmodels::write_model(data, spec);
		CalCoreModel *m = new CalCoreModel("Model");
		CalCoreModel_QVLoadCoreSkeleton(m, "actors/humanoid/medium.csf");
		return m;
	}();
	return *model;
}

// A negative mesh or animation means none, so a skeleton alone is posed with -1, -1. The animation
// is blended in before update, which advances the model by a quarter of a second.
void pose(CalCoreModel *core, int mesh, int animation)
{
	CalModel model(core);
	if (mesh >= 0)
		model.attachMesh(mesh);
	if (animation >= 0)
		model.getMixer()->blendCycle(animation, 1.0f, 0.0f);
	model.update(0.25f);
	float box_min[3], box_max[3];
	model.getSkeleton()->getBoneBoundingBox(box_min, box_max);
	CalRenderer *renderer = model.getRenderer();
	if (mesh >= 0 && renderer->beginRendering()) {
		// Room for 30,000 vertices of three floats, static to keep 360,000 bytes off the stack.
		// Larger submeshes are skipped, since getVertices is given no buffer size.
		static float vertices[30000 * 3];
		for (int m = 0; m < renderer->getMeshCount(); m++)
			for (int s = 0; s < renderer->getSubmeshCount(m); s++)
				if (renderer->selectMeshSubmesh(m, s) && renderer->getVertexCount() <= 30000)
					renderer->getVertices(vertices);
		renderer->endRendering();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	CalCoreModel &humanoid = humanoid_model();
	// Any first byte is usable: 5 gives 2, an animation.
	int kind = data[0] % 3;
	static const char *const names[] = {"fuzz.csf", "fuzz.cmf", "fuzz.caf"};
	qvfuzz::put_data_file(names[kind], data + 1, size - 1);
	if (kind == 0) {
		CalCoreModel model("Model");
		if (CalCoreModel_QVLoadCoreSkeleton(&model, names[0]))
			pose(&model, -1, -1);
	} else if (kind == 1) {
		int mesh = CalCoreModel_QVLoadCoreMesh(&humanoid, names[1]);
		if (mesh >= 0)
			pose(&humanoid, mesh, -1);
	} else {
		CalCoreAnimationPtr animation = load_checked_animation(names[2]);
		if (animation && animation_fits_model(&humanoid, animation.get())) {
			// A throwaway model borrows the humanoid's skeleton, so fuzzed animations do not pile
			// up on the shared model.
			CalCoreModel model("Model");
			model.setCoreSkeleton(humanoid.getCoreSkeleton());
			pose(&model, -1, model.addCoreAnimation(animation.get()));
		}
		// Runs after the throwaway model is destroyed, so nothing still plays these tracks, and
		// also for animations that did not fit.
		if (animation)
			release_core_animation_tracks(animation.get());
	}
	return 0;
}
