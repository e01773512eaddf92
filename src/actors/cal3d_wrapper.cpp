/*
 * Creates and frees an actor's Cal3D model, forwards mesh changes to it, and derives the actor's
 * bounding box from its bones. The box follows the pose last computed, so the model has to be
 * updated before update_actor_bbox is called.
 */
#include "actors/cal3d_wrapper.h"

#include "actors/actors.h"

CalModel *new_calmodel(CalCoreModel *core_model)
{
	// The library asserts on a core model without a skeleton.
	if (!core_model || !core_model->getCoreSkeleton())
		return nullptr;
	return new CalModel(core_model);
}

void free_calmodel(CalModel *model)
{
	delete model;
}

void attach_actor_mesh(actor *a, int mesh_id)
{
	a->calmodel->attachMesh(mesh_id);
}

void detach_actor_mesh(actor *a, int mesh_id)
{
	a->calmodel->detachMesh(mesh_id);
}

void widen_bbox_axis(float &minimum, float &maximum)
{
	// An extent of 2 gives a margin of 0.25 on both sides; an extent of 1 gives 0 and falls back
	// to 0.1. The minimum applies below an extent of 1.4, so even a flat box keeps some thickness.
	float margin = (maximum - minimum) * 0.25f - 0.25f;
	if (margin < 0.1f)
		margin = 0.1f;
	minimum -= margin;
	maximum += margin;
}

void update_actor_bbox(actor *a)
{
	if (!a || !a->calmodel)
		return;
	CalSkeleton *skeleton = a->calmodel->getSkeleton();
	if (!skeleton)
		return;
	skeleton->getBoneBoundingBox(a->bbox_min, a->bbox_max);
	for (int axis = 0; axis < 3; axis++)
		widen_bbox_axis(a->bbox_min[axis], a->bbox_max[axis]);
}

extern "C" {

int CalSkeleton_GetBonesNumber(CalSkeleton *skeleton)
{
	return static_cast<int>(skeleton->getVectorBone().size());
}

int CalCoreSkeleton_GetCoreBonesNumber(CalCoreSkeleton *core_skeleton)
{
	return static_cast<int>(core_skeleton->getVectorCoreBone().size());
}

CalMesh *CalModel_GetAttachedMesh(CalModel *model, int index)
{
	std::vector<CalMesh *> &meshes = model->getVectorMesh();
	// Checked here because operator[] on a vector is not.
	if (index < 0 || index >= static_cast<int>(meshes.size()))
		return nullptr;
	return meshes[index];
}

void CalMixer_SetAnimationTime(CalMixer *mixer, float time)
{
	mixer->setAnimationTime(time);
}

unsigned char CalMixer_ExecuteAction_Stop(CalMixer *mixer, int animation, float delay_in, float delay_out)
{
	return mixer->executeAction(animation, delay_in, delay_out, 1.0f, true) ? 1 : 0;
}
}
