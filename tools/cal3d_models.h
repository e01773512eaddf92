// Our generator of skeletal models, built on Cal3D's own classes and its
// saver: binary skeletons (.csf), meshes (.cmf) and animations (.caf) of
// three demo actors (a humanoid on the "medium.csf" skeleton, whose bones
// 21 and 26 are the shield and weapon anchors, a four-legged creature on
// "canine.csf" and a bird on "bird.csf"), each with walk, idle, attack and
// death animations, and a skin picture per actor. Every part of a model is
// a box around one bone, skinned to that bone alone, with its texture
// coordinates in the cell of the bone's number in an 8 x 8 colour grid.
// Header-only so that the data tool, the tests and the fuzz seed tool share
// it. The same calls give the same bytes.
#ifndef QV_TOOLS_CAL3D_MODELS_H
#define QV_TOOLS_CAL3D_MODELS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include "png_writer.h"

namespace qvmodels
{

// One bone: its name, its parent (-1 for the root), its rest position in
// model space (z up, the actor faces -y before the game turns it) and the
// half sizes of the box drawn around it, centred between it and `tip`.
struct bone_spec
{
	const char *name;
	int parent;
	float x, y, z;
	float hx, hy, hz;
	float tip_x, tip_y, tip_z; // box centre offset from the bone
};

// One key of a bone's rotation: at `time` (seconds), `angle` degrees about
// the axis; the translation may move (root bones: lie down on death).
struct key_spec
{
	int bone;
	float time;
	float ax, ay, az, angle;
	float dz;
};

struct model_spec
{
	const char *folder; // under the data folder
	const char *skeleton; // file name
	std::vector<bone_spec> bones;
	// bone groups swung while walking (front and back), the attacking limb
	std::vector<int> swing_a, swing_b, attack;
	unsigned char tint[3];
};

inline CalQuaternion axis_angle(float ax, float ay, float az, float degrees)
{
	float half = degrees * 3.14159265f / 360.0f;
	float len = std::sqrt(ax * ax + ay * ay + az * az);
	if (len == 0.0f)
		return CalQuaternion();
	float s = std::sin(half) / len;
	return CalQuaternion(ax * s, ay * s, az * s, std::cos(half));
}

inline CalCoreSkeletonPtr make_skeleton(const model_spec &model)
{
	CalCoreSkeletonPtr skeleton = new CalCoreSkeleton();
	for (size_t i = 0; i < model.bones.size(); i++) {
		const bone_spec &b = model.bones[i];
		CalCoreBone *bone = new CalCoreBone(b.name);
		bone->setParentId(b.parent);
		float px = 0, py = 0, pz = 0;
		if (b.parent >= 0) {
			px = model.bones[b.parent].x;
			py = model.bones[b.parent].y;
			pz = model.bones[b.parent].z;
		}
		bone->setTranslation(CalVector(b.x - px, b.y - py, b.z - pz));
		bone->setRotation(CalQuaternion());
		bone->setTranslationBoneSpace(CalVector(-b.x, -b.y, -b.z));
		bone->setRotationBoneSpace(CalQuaternion());
		bone->setCoreSkeleton(skeleton.get());
		int id = skeleton->addCoreBone(bone);
		if (b.parent >= 0)
			skeleton->getCoreBone(b.parent)->addChildId(id);
	}
	skeleton->calculateState();
	return skeleton;
}

// Adds a box of 24 vertices (4 per face, so each face has its own normal)
// and 12 triangles, skinned to `bone`, to the submesh arrays.
// A rectangle of the texture, u and v from 0 to 1 as stored in the mesh.
struct uv_rect {
	float u0, v0, u1, v1;
};

// The bone's cell of the 8 x 8 grid of a plain skin (write_skin).
inline uv_rect bone_cell(int bone)
{
	float u0 = (bone % 8) * 0.125f + 0.02f, v0 = (bone / 8 % 8) * 0.125f + 0.02f;
	return {u0, v0, u0 + 0.085f, v0 + 0.085f};
}

inline void add_box(std::vector<CalCoreSubmesh::Vertex> &vertices,
		    std::vector<CalCoreSubmesh::TextureCoordinate> &uvs, std::vector<CalCoreSubmesh::Face> &faces,
		    int bone, float cx, float cy, float cz, float hx, float hy, float hz, const uv_rect *rect = nullptr)
{
	static const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
	const uv_rect r = rect ? *rect : bone_cell(bone);
	float u0 = r.u0, v0 = r.v0, u1 = r.u1, v1 = r.v1;
	for (const auto &n : normals) {
		// Two axes spanning the face.
		float a[3] = {n[1] != 0 || n[2] != 0 ? 1.0f : 0.0f, n[0] != 0 ? 1.0f : 0.0f, 0};
		float b[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
		int base = static_cast<int>(vertices.size());
		const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
		for (const auto &c : corners) {
			CalCoreSubmesh::Vertex v;
			float d[3];
			for (int k = 0; k < 3; k++)
				d[k] = n[k] + c[0] * a[k] + c[1] * b[k];
			v.position = CalVector(cx + d[0] * hx, cy + d[1] * hy, cz + d[2] * hz);
			v.normal = CalVector(n[0], n[1], n[2]);
			v.vectorInfluence.push_back({bone, 1.0f});
			v.collapseId = -1;
			v.faceCollapseCount = 0;
			vertices.push_back(v);
			uvs.push_back({c[0] < 0 ? u0 : u1, c[1] < 0 ? v0 : v1});
		}
		CalCoreSubmesh::Face f1, f2;
		f1.vertexId[0] = base, f1.vertexId[1] = base + 1, f1.vertexId[2] = base + 2;
		f2.vertexId[0] = base, f2.vertexId[1] = base + 2, f2.vertexId[2] = base + 3;
		faces.push_back(f1);
		faces.push_back(f2);
	}
}

inline CalCoreSubmesh *make_submesh(const std::vector<CalCoreSubmesh::Vertex> &vertices,
				    const std::vector<CalCoreSubmesh::TextureCoordinate> &uvs,
				    const std::vector<CalCoreSubmesh::Face> &faces)
{
	CalCoreSubmesh *submesh = new CalCoreSubmesh();
	submesh->reserve(static_cast<int>(vertices.size()), 1, static_cast<int>(faces.size()), 0);
	submesh->setCoreMaterialThreadId(0);
	submesh->setLodCount(0);
	for (size_t i = 0; i < vertices.size(); i++) {
		submesh->setVertex(static_cast<int>(i), vertices[i]);
		submesh->setTextureCoordinate(static_cast<int>(i), 0, uvs[i]);
	}
	for (size_t i = 0; i < faces.size(); i++)
		submesh->setFace(static_cast<int>(i), faces[i]);
	return submesh;
}

// A mesh of the boxes of the given bones (all of them when empty); with a
// rectangle, every face of every box shows that part of the texture.
inline CalCoreMeshPtr make_mesh(const model_spec &model, const std::vector<int> &only = {},
				const uv_rect *rect = nullptr)
{
	std::vector<CalCoreSubmesh::Vertex> vertices;
	std::vector<CalCoreSubmesh::TextureCoordinate> uvs;
	std::vector<CalCoreSubmesh::Face> faces;
	for (size_t i = 0; i < model.bones.size(); i++) {
		bool wanted = only.empty();
		for (int b : only)
			wanted = wanted || b == static_cast<int>(i);
		const bone_spec &b = model.bones[i];
		if (!wanted || b.hx <= 0)
			continue;
		add_box(vertices, uvs, faces, static_cast<int>(i), b.x + b.tip_x, b.y + b.tip_y, b.z + b.tip_z, b.hx,
			b.hy, b.hz, rect);
	}
	CalCoreMeshPtr mesh = new CalCoreMesh();
	mesh->addCoreSubmesh(make_submesh(vertices, uvs, faces));
	return mesh;
}

// One submesh with at least `count` vertices (boxes of 24 along x), all
// skinned to bone 0: for the skinning benchmark and the buffer limits.
inline CalCoreMeshPtr make_dense_mesh(int count)
{
	std::vector<CalCoreSubmesh::Vertex> vertices;
	std::vector<CalCoreSubmesh::TextureCoordinate> uvs;
	std::vector<CalCoreSubmesh::Face> faces;
	for (int i = 0; static_cast<int>(vertices.size()) < count; i++)
		add_box(vertices, uvs, faces, 0, (i % 50) * 0.02f, (i / 50 % 50) * 0.02f, (i / 2500) * 0.02f, 0.01f,
			0.01f, 0.01f);
	CalCoreMeshPtr mesh = new CalCoreMesh();
	mesh->addCoreSubmesh(make_submesh(vertices, uvs, faces));
	return mesh;
}

// An animation of `duration` seconds with a track per bone: every bone
// keeps its rest translation and takes the rotations of its keys (bones
// without keys stay at rest). A cycle repeats its first key at the end.
inline CalCoreAnimationPtr make_animation(const model_spec &model, float duration, const std::vector<key_spec> &keys)
{
	CalCoreAnimationPtr animation = new CalCoreAnimation();
	animation->setDuration(duration);
	for (size_t i = 0; i < model.bones.size(); i++) {
		const bone_spec &b = model.bones[i];
		CalVector rest(b.x, b.y, b.z);
		if (b.parent >= 0)
			rest -= CalVector(model.bones[b.parent].x, model.bones[b.parent].y, model.bones[b.parent].z);
		CalCoreTrack *track = new CalCoreTrack();
		track->create();
		track->setCoreBoneId(static_cast<int>(i));
		std::vector<key_spec> own;
		for (const key_spec &k : keys)
			if (k.bone == static_cast<int>(i))
				own.push_back(k);
		if (own.empty())
			own.push_back({static_cast<int>(i), 0.0f, 1, 0, 0, 0, 0});
		for (const key_spec &k : own) {
			CalCoreKeyframe *frame = new CalCoreKeyframe();
			frame->create();
			frame->setTime(k.time);
			frame->setTranslation(rest + CalVector(0, 0, k.dz));
			frame->setRotation(axis_angle(k.ax, k.ay, k.az, k.angle));
			track->addCoreKeyframe(frame);
		}
		animation->addCoreTrack(track);
	}
	return animation;
}

inline std::vector<key_spec> swing_keys(const std::vector<int> &bones, float duration, float angle, float sign)
{
	std::vector<key_spec> keys;
	for (int b : bones) {
		keys.push_back({b, 0.0f, 1, 0, 0, sign * angle, 0});
		keys.push_back({b, duration * 0.5f, 1, 0, 0, -sign * angle, 0});
		keys.push_back({b, duration, 1, 0, 0, sign * angle, 0});
	}
	return keys;
}

inline CalCoreAnimationPtr make_walk(const model_spec &m)
{
	std::vector<key_spec> keys = swing_keys(m.swing_a, 1.0f, 30.0f, 1.0f);
	std::vector<key_spec> back = swing_keys(m.swing_b, 1.0f, 30.0f, -1.0f);
	keys.insert(keys.end(), back.begin(), back.end());
	return make_animation(m, 1.0f, keys);
}

inline CalCoreAnimationPtr make_idle(const model_spec &m)
{
	return make_animation(m, 2.0f, swing_keys({1}, 2.0f, 4.0f, 1.0f));
}

inline CalCoreAnimationPtr make_attack(const model_spec &m)
{
	std::vector<key_spec> keys;
	for (int b : m.attack) {
		keys.push_back({b, 0.0f, 1, 0, 0, 0, 0});
		keys.push_back({b, 0.4f, 1, 0, 0, 120, 0});
		keys.push_back({b, 0.8f, 1, 0, 0, 0, 0});
	}
	return make_animation(m, 0.8f, keys);
}

inline CalCoreAnimationPtr make_death(const model_spec &m)
{
	float height = m.bones[0].z;
	return make_animation(m, 1.2f,
			      {{0, 0.0f, 0, 1, 0, 0, 0}, {0, 1.2f, 0, 1, 0, 90, -height * 0.7f}});
}

// The humanoid: bone numbers fixed (21 shield anchor, 26 weapon anchor).
inline model_spec humanoid()
{
	model_spec m;
	m.folder = "actors/humanoid";
	m.skeleton = "medium.csf";
	m.bones = {
		{"root", -1, 0, 0, 0.95f, 0.16f, 0.09f, 0.08f, 0, 0, 0},            // 0 hips
		{"back1", 0, 0, 0, 1.05f, 0.15f, 0.08f, 0.08f, 0, 0, 0.05f},        // 1
		{"back2", 1, 0, 0, 1.2f, 0.17f, 0.09f, 0.08f, 0, 0, 0.05f},         // 2
		{"back3", 2, 0, 0, 1.35f, 0.19f, 0.1f, 0.06f, 0, 0, 0.02f},         // 3
		{"neck", 3, 0, 0, 1.45f, 0.04f, 0.04f, 0.04f, 0, 0, 0},             // 4
		{"head", 4, 0, 0, 1.52f, 0.1f, 0.11f, 0.12f, 0, 0, 0.08f},          // 5
		{"cape1", 3, 0, 0.1f, 1.4f, 0.0f, 0, 0, 0, 0, 0},                   // 6
		{"cape2", 6, 0, 0.12f, 1.1f, 0.0f, 0, 0, 0, 0, 0},                  // 7
		{"cape3", 7, 0, 0.14f, 0.8f, 0.0f, 0, 0, 0, 0, 0},                  // 8
		{"shoulderL", 3, -0.22f, 0, 1.38f, 0.05f, 0.05f, 0.05f, 0, 0, 0},   // 9
		{"armL", 9, -0.25f, 0, 1.3f, 0.045f, 0.045f, 0.12f, 0, 0, -0.1f},   // 10
		{"forearmL", 10, -0.25f, 0, 1.08f, 0.04f, 0.04f, 0.11f, 0, 0, -0.1f}, // 11
		{"handL", 11, -0.25f, 0, 0.86f, 0.035f, 0.02f, 0.05f, 0, 0, -0.04f}, // 12
		{"shoulderR", 3, 0.22f, 0, 1.38f, 0.05f, 0.05f, 0.05f, 0, 0, 0},    // 13
		{"armR", 13, 0.25f, 0, 1.3f, 0.045f, 0.045f, 0.12f, 0, 0, -0.1f},   // 14
		{"forearmR", 14, 0.25f, 0, 1.08f, 0.04f, 0.04f, 0.11f, 0, 0, -0.1f}, // 15
		{"handR", 15, 0.25f, 0, 0.86f, 0.035f, 0.02f, 0.05f, 0, 0, -0.04f}, // 16
		{"thighL", 0, -0.09f, 0, 0.9f, 0.06f, 0.06f, 0.2f, 0, 0, -0.2f},    // 17
		{"shinL", 17, -0.09f, 0, 0.5f, 0.05f, 0.05f, 0.2f, 0, 0, -0.2f},    // 18
		{"thighR", 0, 0.09f, 0, 0.9f, 0.06f, 0.06f, 0.2f, 0, 0, -0.2f},     // 19
		{"shinR", 19, 0.09f, 0, 0.5f, 0.05f, 0.05f, 0.2f, 0, 0, -0.2f},     // 20
		{"weaponL", 12, -0.25f, -0.03f, 0.84f, 0.0f, 0, 0, 0, 0, 0},        // 21 shield anchor
		{"footL", 18, -0.09f, 0, 0.08f, 0.05f, 0.1f, 0.04f, 0, -0.05f, -0.03f}, // 22
		{"footR", 20, 0.09f, 0, 0.08f, 0.05f, 0.1f, 0.04f, 0, -0.05f, -0.03f},  // 23
		{"staffR", 16, 0.25f, -0.03f, 0.84f, 0.0f, 0, 0, 0, 0, 0},          // 24
		{"toes", 22, -0.09f, -0.12f, 0.05f, 0.0f, 0, 0, 0, 0, 0},           // 25
		{"weaponR", 16, 0.25f, -0.03f, 0.84f, 0.0f, 0, 0, 0, 0, 0},         // 26 weapon anchor
	};
	m.swing_a = {17, 14};
	m.swing_b = {19, 10};
	m.attack = {14};
	m.tint[0] = 200, m.tint[1] = 150, m.tint[2] = 110;
	return m;
}

inline model_spec creature()
{
	model_spec m;
	m.folder = "actors/creature";
	m.skeleton = "canine.csf";
	m.bones = {
		{"root", -1, 0, 0, 0.55f, 0.0f, 0, 0, 0, 0, 0},                      // 0
		{"bodyF", 0, 0, -0.2f, 0.55f, 0.14f, 0.2f, 0.13f, 0, 0, 0},          // 1
		{"bodyB", 0, 0, 0.2f, 0.55f, 0.13f, 0.2f, 0.12f, 0, 0, 0},           // 2
		{"neck", 1, 0, -0.4f, 0.65f, 0.06f, 0.08f, 0.08f, 0, 0, 0.03f},      // 3
		{"head", 3, 0, -0.5f, 0.78f, 0.09f, 0.12f, 0.08f, 0, -0.04f, 0},     // 4
		{"mouth", 4, 0, -0.62f, 0.74f, 0.05f, 0.06f, 0.03f, 0, -0.03f, 0},   // 5
		{"legFL", 1, -0.1f, -0.3f, 0.45f, 0.04f, 0.04f, 0.2f, 0, 0, -0.22f}, // 6
		{"legFR", 1, 0.1f, -0.3f, 0.45f, 0.04f, 0.04f, 0.2f, 0, 0, -0.22f},  // 7
		{"legBL", 2, -0.1f, 0.3f, 0.45f, 0.04f, 0.04f, 0.2f, 0, 0, -0.22f},  // 8
		{"legBR", 2, 0.1f, 0.3f, 0.45f, 0.04f, 0.04f, 0.2f, 0, 0, -0.22f},   // 9
		{"tail", 2, 0, 0.42f, 0.62f, 0.025f, 0.15f, 0.025f, 0, 0.12f, 0.04f}, // 10
	};
	m.swing_a = {6, 9};
	m.swing_b = {7, 8};
	m.attack = {3};
	m.tint[0] = 120, m.tint[1] = 100, m.tint[2] = 80;
	return m;
}

inline model_spec bird()
{
	model_spec m;
	m.folder = "actors/bird";
	m.skeleton = "bird.csf";
	m.bones = {
		{"root", -1, 0, 0, 0.3f, 0.0f, 0, 0, 0, 0, 0},                       // 0
		{"body1", 0, 0, 0.05f, 0.3f, 0.08f, 0.12f, 0.08f, 0, 0, 0},          // 1
		{"body2", 1, 0, -0.08f, 0.36f, 0.06f, 0.06f, 0.06f, 0, 0, 0},        // 2
		{"head", 2, 0, -0.14f, 0.45f, 0.05f, 0.05f, 0.05f, 0, 0, 0},         // 3
		{"mouth", 3, 0, -0.2f, 0.45f, 0.015f, 0.04f, 0.015f, 0, -0.02f, 0},  // 4
		{"wingL", 1, -0.08f, 0.02f, 0.34f, 0.14f, 0.07f, 0.01f, -0.13f, 0, 0}, // 5
		{"wingR", 1, 0.08f, 0.02f, 0.34f, 0.14f, 0.07f, 0.01f, 0.13f, 0, 0},   // 6
		{"tail", 1, 0, 0.16f, 0.3f, 0.04f, 0.07f, 0.01f, 0, 0.05f, 0},       // 7
		{"legL", 0, -0.04f, 0.05f, 0.2f, 0.01f, 0.01f, 0.1f, 0, 0, -0.1f},   // 8
		{"legR", 0, 0.04f, 0.05f, 0.2f, 0.01f, 0.01f, 0.1f, 0, 0, -0.1f},    // 9
	};
	m.swing_a = {8};
	m.swing_b = {9};
	m.attack = {2};
	m.tint[0] = 90, m.tint[1] = 110, m.tint[2] = 170;
	return m;
}

// An RGBA picture of 64 x 64 pixels: the 8 x 8 cells of the bones in
// shades of the model's tint, with a darker border per cell.
inline bool write_skin(const std::string &path, const unsigned char tint[3])
{
	const int size = 64;
	std::vector<unsigned char> pixels(size * size * 4);
	for (int y = 0; y < size; y++)
		for (int x = 0; x < size; x++) {
			int cell = (y / 8) * 8 + x / 8;
			bool border = x % 8 == 0 || y % 8 == 0 || x % 8 == 7 || y % 8 == 7;
			float shade = (0.55f + 0.45f * ((cell * 37) % 11) / 10.0f) * (border ? 0.6f : 1.0f);
			unsigned char *p = &pixels[(y * size + x) * 4];
			for (int k = 0; k < 3; k++)
				p[k] = static_cast<unsigned char>(tint[k] * shade);
			p[3] = 255;
		}
	return qvtools::write_rgba_png(path.c_str(), size, size, pixels.data());
}

// Saves an animation and frees its tracks and keyframes, which Cal3D's
// animation does not free itself.
inline bool save_animation(const std::string &path, CalCoreAnimationPtr animation)
{
	bool ok = CalSaver::saveCoreAnimation(path, animation.get());
	for (CalCoreTrack *track : animation->getListCoreTrack()) {
		track->destroy();
		delete track;
	}
	animation->getListCoreTrack().clear();
	return ok;
}

// Writes one model's files into <data>/<folder>/: the skeleton, body.cmf,
// walk.caf, idle.caf, attack.caf, death.caf and skin.png.
inline bool write_model(const std::string &data, const model_spec &m)
{
	std::string dir = data + "/" + m.folder + "/";
	CalCoreSkeletonPtr skeleton = make_skeleton(m);
	bool ok = CalSaver::saveCoreSkeleton(dir + m.skeleton, skeleton.get());
	ok = ok && CalSaver::saveCoreMesh(dir + "body.cmf", make_mesh(m).get());
	ok = ok && save_animation(dir + "walk.caf", make_walk(m));
	ok = ok && save_animation(dir + "idle.caf", make_idle(m));
	ok = ok && save_animation(dir + "attack.caf", make_attack(m));
	ok = ok && save_animation(dir + "death.caf", make_death(m));
	return ok && write_skin(dir + "skin.png", m.tint);
}

// A region of the skin that the client assembles for a multi-part actor, in
// 1/128 of its side from the top left, and the part picture drawn for it.
struct skin_region {
	const char *file; // under actors/humanoid/parts/
	int x, y, width, height;
	unsigned char colour[3];
};

// The parts of the humanoid's skin: the bare body, the clothes and the
// items, at the places of the client's skin layout. The part meshes show
// their region, so the assembled skin colours them.
inline const std::vector<skin_region> &humanoid_skin_regions()
{
	static const std::vector<skin_region> regions = {
		{"bare_head.png", 34, 0, 32, 32, {200, 150, 110}},  {"bare_hands.png", 34, 32, 16, 16, {200, 150, 110}},
		{"bare_torso.png", 79, 74, 49, 54, {200, 150, 110}}, {"bare_arms.png", 0, 48, 40, 40, {200, 150, 110}},
		{"bare_legs.png", 39, 88, 40, 40, {200, 150, 110}},  {"bare_feet.png", 0, 88, 39, 40, {200, 150, 110}},
		{"shirt_torso.png", 79, 74, 49, 54, {70, 90, 150}},  {"shirt_arms.png", 0, 48, 40, 40, {70, 90, 150}},
		{"pants.png", 39, 88, 40, 40, {90, 70, 45}},         {"boots.png", 0, 88, 39, 40, {50, 35, 25}},
		{"hair.png", 0, 0, 34, 48, {80, 50, 25}},            {"sword.png", 89, 38, 39, 36, {190, 190, 200}},
		{"shield.png", 50, 38, 39, 36, {120, 40, 30}},       {"helmet.png", 40, 74, 39, 14, {150, 150, 160}},
	};
	return regions;
}

// The mesh rectangle of a part picture's region (the loader turns v upside
// down), a little inside it.
inline uv_rect region_rect(const char *file)
{
	const float side = 128.0f, inset = 1.0f;
	for (const skin_region &r : humanoid_skin_regions())
		if (strcmp(r.file, file) == 0)
			return {(r.x + inset) / side, 1.0f - (r.y + r.height - inset) / side, (r.x + r.width - inset) / side,
				1.0f - (r.y + inset) / side};
	return bone_cell(0);
}

// A part picture of twice its region's size: the colour, shaded from top to
// bottom so that the boxes' faces are told apart.
inline bool write_skin_part(const std::string &path, const skin_region &r)
{
	const int width = r.width * 2, height = r.height * 2;
	std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
	for (int y = 0; y < height; y++)
		for (int x = 0; x < width; x++) {
			float shade = 1.05f - 0.25f * y / height + 0.04f * ((x / 4 + y / 4) % 2);
			unsigned char *p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
			for (int k = 0; k < 3; k++)
				p[k] = static_cast<unsigned char>(std::min(255.0f, r.colour[k] * shade));
			p[3] = 255;
		}
	return qvtools::write_rgba_png(path.c_str(), width, height, pixels.data());
}

// The humanoid's body parts for multi-part actors: head, torso with arms,
// legs, feet, and a sword, a shield and a helmet on their anchors, each
// showing its region of the assembled skin; and the part pictures.
inline bool write_humanoid_parts(const std::string &data)
{
	model_spec m = humanoid();
	std::string dir = data + "/" + m.folder + "/";
	model_spec items = m;
	items.bones[26].hx = 0.015f, items.bones[26].hy = 0.015f, items.bones[26].hz = 0.35f;
	items.bones[26].tip_z = 0.25f;
	items.bones[21].hx = 0.02f, items.bones[21].hy = 0.16f, items.bones[21].hz = 0.16f;
	items.bones[21].tip_x = -0.04f;
	model_spec helmet = m;
	helmet.bones[5].hx = 0.12f, helmet.bones[5].hy = 0.13f, helmet.bones[5].hz = 0.06f;
	helmet.bones[5].tip_z = 0.17f;
	const uv_rect head = region_rect("bare_head.png"), torso = region_rect("shirt_torso.png"),
		      legs = region_rect("pants.png"), feet = region_rect("boots.png"), sword = region_rect("sword.png"),
		      shield = region_rect("shield.png"), helmet_rect = region_rect("helmet.png");
	bool ok = CalSaver::saveCoreMesh(dir + "head.cmf", make_mesh(m, {4, 5}, &head).get());
	ok = ok && CalSaver::saveCoreMesh(dir + "torso.cmf",
					  make_mesh(m, {1, 2, 3, 9, 10, 11, 12, 13, 14, 15, 16}, &torso).get());
	ok = ok && CalSaver::saveCoreMesh(dir + "legs.cmf", make_mesh(m, {0, 17, 18, 19, 20}, &legs).get());
	ok = ok && CalSaver::saveCoreMesh(dir + "feet.cmf", make_mesh(m, {22, 23}, &feet).get());
	ok = ok && CalSaver::saveCoreMesh(dir + "sword.cmf", make_mesh(items, {26}, &sword).get());
	ok = ok && CalSaver::saveCoreMesh(dir + "shield.cmf", make_mesh(items, {21}, &shield).get());
	ok = ok && CalSaver::saveCoreMesh(dir + "helmet.cmf", make_mesh(helmet, {5}, &helmet_rect).get());
	mkdir((dir + "parts").c_str(), 0755);
	for (const skin_region &r : humanoid_skin_regions())
		ok = ok && write_skin_part(dir + "parts/" + r.file, r);
	return ok;
}

} // namespace qvmodels

#endif
