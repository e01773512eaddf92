// Cal3D model instances of actors, and the few flat calls the program needs
// beside Cal3D's own flat interface. Every actor with a model owns one
// CalModel made from its type's core model; body-part and item meshes are
// attached and detached here; the bounding box comes from the bones of the
// current pose, widened per axis by a quarter of its extent less 0.25 (at
// least 0.1). attach/detach need an actor with a model (callers test it).
// Main thread; callers that work on actors_list hold actors_list_mutex.
#ifndef QV_ACTORS_CAL3D_WRAPPER_H
#define QV_ACTORS_CAL3D_WRAPPER_H

#include <cal3d/cal3d.h>

struct actor;

// Null for no core model or one without a skeleton.
CalModel *new_calmodel(CalCoreModel *core_model);
// Null is ignored.
void free_calmodel(CalModel *model);
void attach_actor_mesh(actor *a, int mesh_id);
void detach_actor_mesh(actor *a, int mesh_id);
// Nothing for an actor without a model.
void update_actor_bbox(actor *a);
// The widening of one axis of a bone box, in place.
void widen_bbox_axis(float &minimum, float &maximum);

extern "C" {
int CalSkeleton_GetBonesNumber(CalSkeleton *skeleton);
int CalCoreSkeleton_GetCoreBonesNumber(CalCoreSkeleton *core_skeleton);
CalMesh *CalModel_GetAttachedMesh(CalModel *model, int index);
void CalMixer_SetAnimationTime(CalMixer *mixer, float time);
// The animation as an action with weight 1 that holds its last pose.
unsigned char CalMixer_ExecuteAction_Stop(CalMixer *mixer, int animation, float delay_in, float delay_out);
}

#endif
