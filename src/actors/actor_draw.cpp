/*
 * Draws the actors with fixed-function OpenGL from meshes that Cal3D skins on the CPU. A pass
 * starts in draw_all_actors, which has build_near_actors_list cull the actor slots against the
 * pass's frustum and then draws the survivors as opaque, alpha-tested and blended groups, with
 * banners last. An actor goes through draw_actor_model (texture and placement) to
 * draw_actor_meshes (scale and meshes), which sends held items through their own scaling and glow.
 * Submeshes share one set of static buffers, so they are drawn one at a time. The functions also
 * rely on GL state left by their callers, above all blending, lighting and colour.
 */
#include "actors/actor_draw.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include "actors/actor_banner.h"
#include "actors/actors.h"
#include "actors/cal3d_wrapper.h"
#include "actors/skeletons.h"
#include "base/qvloggingwrapper.h"
#include "hud/gamewin.h"
#include "render/gl_init.h"
#include "render/load_gl_extensions.h"
#include "world/frustum.h"
#include "render/textures.h"
#include "world/camera.h"
#include "world/selection.h"
#include "world/shadows.h"
#include "world/tiles.h"

// Per frame.
near_actor near_actors[MAX_ACTORS];
int near_actors_count = 0;
std::atomic<int> near_enhanced_count(0);
std::atomic<float> near_enhanced_mean_sq_dist(0.0f);

namespace
{

// Room in bone_points; draw_held_item leaves out its bone scaling for a skeleton with more bones
// than this.
const int MAX_BONE_POINTS = 1024;

// The skinning buffers every submesh is written into.
float skinned_vertices[MAX_SKINNED_VERTICES * 3];
float skinned_normals[MAX_SKINNED_VERTICES * 3];
float skinned_uvs[MAX_SKINNED_VERTICES * 2];
CalIndex skinned_faces[MAX_SKINNED_TRIANGLES * 3];
float bone_points[MAX_BONE_POINTS * 3];

int refused_submeshes = 0;

// Follows the width of CalIndex, so that glDrawElements reads skinned_faces the way Cal3D filled
// it.
const GLenum INDEX_TYPE = sizeof(CalIndex) == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;

unsigned int current_pass = 0;

// With shadow mapping, the passes that draw flat colours (banners, glows)
// save the texture and enable state and switch the shadow-map unit off
// (its texture and its coordinate generation), leaving unit 0 with 2D
// texturing in the usual modulate mode. Returns whether it saved anything.
bool switch_shadow_map_off()
{
	if (!use_shadow_mapping || !QVglActiveTexture)
		return false;
	glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
	// The shadow-mapped scene moves the shadow map to unit 0 and the ground
	// texture to unit 1 (world/shadows.h).
	QVglActiveTexture(shadow_texture_unit);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	glDisable(GL_TEXTURE_GEN_R);
	glDisable(GL_TEXTURE_GEN_Q);
	// When the ground texture is on unit 0 it must stay enabled, so this is done only for another
	// unit.
	if (base_texture_unit != GL_TEXTURE0) {
		QVglActiveTexture(base_texture_unit);
		glDisable(GL_TEXTURE_2D);
	}
	QVglActiveTexture(GL_TEXTURE0);
	glEnable(GL_TEXTURE_2D);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	return true;
}

// Undoes switch_shadow_map_off; the binding remembered for unit 0 may no
// longer be the bound one.
void restore_shadow_map_state(bool saved)
{
	// An unmatched glPopAttrib would restore some other caller's state, so the result of
	// switch_shadow_map_off has to be passed in unchanged.
	if (!saved)
		return;
	glPopAttrib();
	last_texture = -1;
}

bool is_invisible(uint32_t buffs)
{
	return buffs & BUFF_INVISIBILITY;
}

// A z of exactly 0.0 means no height of its own and takes the height of the actor's tile; any
// other value is returned as it is.
double ground_z(const actor *a, double z)
{
	return z == 0.0 ? get_tile_height(a->tile_x, a->tile_y) : z;
}

// The same product that draw_actor_meshes applies as two glScalef calls: a type factor of 1.5 and
// an own scale of 2 give 3.
float actor_size(const actor *a)
{
	return a->scale * actors_defs[a->actor_type].actor_scale;
}

// The shift of the carried actor of a pair, from the attachment bones.
void update_attachment_shift(actor *a)
{
	// Without a valid partner the shift keeps its former value.
	if (a->attached_actor < 0 || a->attached_actor >= actors_count || !actors_list[a->attached_actor])
		return;
	actor *other = actors_list[a->attached_actor];
	// The actor of the pair with a non-negative id is the main one. The partner's type selects the
	// table row and the main actor's type the column, so swapping them would read another pair's
	// entry.
	actor *main = a->actor_id >= 0 ? a : other;
	actor *partner = a->actor_id >= 0 ? other : a;
	const attached_actor_def &entry = attached_actors_defs[partner->actor_type][main->actor_type];
	float pm[3] = {0, 0, 0}, pp[3] = {0, 0, 0};
	get_actor_bone_position(main, entry.parent_bone, nullptr, pm);
	get_actor_bone_position(partner, entry.local_bone, nullptr, pp);
	float sm = actor_size(main), sp = actor_size(partner);
	// Only the carried actor's shift is written; holder says which of the two that is. The shift
	// brings its bone onto the holder's bone, with both scaled to actor size. With sm 2, a main
	// bone at height 1.2, sp 1, a partner bone at 0.9 and a held_shift of 0.1, the partner is
	// raised by 2 * 1.2 - 1 * (0.9 - 0.1) = 1.6.
	if (a == partner && !entry.holder) {
		for (int i = 0; i < 3; i++)
			a->attachment_shift[i] = sm * pm[i] - sp * (pp[i] - entry.held_shift[i]);
	} else if (a == main && entry.holder) {
		for (int i = 0; i < 3; i++)
			a->attachment_shift[i] = sp * pp[i] - sm * (pm[i] - entry.held_shift[i]);
	}
}

// Turns the eight corners of the actor's box and tests the axis-aligned box around them. That box
// is never smaller than the turned one, so the turning itself cannot cause an actor to be culled
// wrongly.
bool box_visible(const actor *a, double x, double y, double z)
{
	float m[9];
	get_actor_rotation_matrix(a, m);
	float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
	for (int corner = 0; corner < 8; corner++) {
		// The bits of corner choose the maximum for x, y and z: corner 5 (binary 101) takes
		// maximum x, minimum y, maximum z.
		float p[3] = {corner & 1 ? a->bbox_max[0] : a->bbox_min[0], corner & 2 ? a->bbox_max[1] : a->bbox_min[1],
			      corner & 4 ? a->bbox_max[2] : a->bbox_min[2]};
		for (int row = 0; row < 3; row++) {
			float v = m[row] * p[0] + m[3 + row] * p[1] + m[6 + row] * p[2];
			lo[row] = std::min(lo[row], v);
			hi[row] = std::max(hi[row], v);
		}
	}
	float dx = static_cast<float>(x + a->attachment_shift[0]), dy = static_cast<float>(y + a->attachment_shift[1]);
	// The vertical shift is not added here because build_near_actors_list has already put it into
	// z.
	float dz = static_cast<float>(z);
	return aabb_in_frustum(lo[0] + dx, lo[1] + dy, lo[2] + dz, hi[0] + dx, hi[1] + dy, hi[2] + dz);
}

// Kind 2 gives 0; kinds 1 and 3 give 1, as do 4 and 5 when enhanced; the rest give 2, so a kind 4
// actor that is not enhanced falls there.
int selection_class(const actor *a)
{
	if (a->kind_of_actor == 2)
		return 0;
	if (a->kind_of_actor == 1 || a->kind_of_actor == 3 ||
	    (a->is_enhanced && (a->kind_of_actor == 4 || a->kind_of_actor == 5)))
		return 1;
	return 2;
}

// Fetches and draws the selected submesh; false when it is too large.
bool draw_selected_submesh(CalRenderer *renderer, int use_normals, int use_textures, int type, int mesh, int submesh)
{
	// The caller must have selected the submesh and enabled the vertex array. The size check has
	// to come before the get calls, which write into fixed buffers without knowing their length.
	int vertices = renderer->getVertexCount();
	int faces = renderer->getFaceCount();
	if (vertices > MAX_SKINNED_VERTICES || faces > MAX_SKINNED_TRIANGLES) {
		// Each combination of type, mesh and submesh is logged once, while refused_submeshes goes
		// up at every refusal.
		static std::set<std::tuple<int, int, int>> reported;
		if (reported.insert(std::make_tuple(type, mesh, submesh)).second)
			LOG_ERROR("Submesh %d of mesh %d of actor type %d has %d vertices and %d triangles, more than the "
				  "%d and %d that can be drawn: left out",
				  submesh, mesh, type, vertices, faces, MAX_SKINNED_VERTICES, MAX_SKINNED_TRIANGLES);
		refused_submeshes++;
		return false;
	}
	renderer->getVertices(skinned_vertices);
	if (use_normals)
		renderer->getNormals(skinned_normals);
	if (use_textures)
		renderer->getTextureCoordinates(0, skinned_uvs);
	faces = renderer->getFaces(skinned_faces);
	glVertexPointer(3, GL_FLOAT, 0, skinned_vertices);
	if (use_normals) {
		glEnableClientState(GL_NORMAL_ARRAY);
		glNormalPointer(GL_FLOAT, 0, skinned_normals);
	} else {
		// Client state outlasts a draw, so an array not wanted here must be switched off or GL
		// would read what an earlier submesh left enabled.
		glDisableClientState(GL_NORMAL_ARRAY);
	}
	if (use_textures) {
		glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		glTexCoordPointer(2, GL_FLOAT, 0, skinned_uvs);
	} else {
		glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	}
	// GL reads client arrays during this call, which is why the next submesh may overwrite the
	// buffers straight afterwards.
	glDrawElements(GL_TRIANGLES, faces * 3, INDEX_TYPE, skinned_faces);
	return true;
}

void draw_mesh_plainly(CalRenderer *renderer, int mesh, int use_normals, int use_textures, int type)
{
	for (int s = 0; s < renderer->getSubmeshCount(mesh); s++)
		if (renderer->selectMeshSubmesh(mesh, s))
			draw_selected_submesh(renderer, use_normals, use_textures, type, mesh, s);
}

void draw_weapon_glow(actor *a, CalRenderer *renderer, int mesh, int glow, int use_textures)
{
	// For a ghost or invisible actor draw_all_actors has already turned blending on and lighting
	// off, so those two switches are left alone here and at the end.
	bool translucent = a->ghost || is_invisible(a->buffs);
	glEnable(GL_COLOR_MATERIAL);
	// The result is the source colour plus the background times the layer's alpha, so a low alpha
	// darkens what is behind. Untextured, a colour of 0.2 over 0.6 at alpha 0.5 gives 0.2 + 0.3 =
	// 0.5.
	glBlendFunc(GL_ONE, GL_SRC_ALPHA);
	if (!translucent) {
		glEnable(GL_BLEND);
		glDisable(GL_LIGHTING);
	}
	bool saved = switch_shadow_map_off();
	const float *c = glow_colours[glow];
	const struct {
		float alpha, scale;
	} layers[] = {{0.5f, 0.99f}, {0.85f, 1.0f}, {0.99f, 1.01f}};
	for (const auto &layer : layers) {
		glColor4f(c[0], c[1], c[2], layer.alpha);
		// The matrix is saved per layer so that the factors 0.99, 1.0 and 1.01 do not multiply up.
		glPushMatrix();
		if (layer.scale != 1.0f)
			glScalef(layer.scale, layer.scale, layer.scale);
		draw_mesh_plainly(renderer, mesh, 0, use_textures, a->actor_type);
		glPopMatrix();
	}
	// Must come before the switches below: the pop restores the enable bits saved after blending
	// was set up and would undo them.
	restore_shadow_map_state(saved);
	glColor3f(1.0f, 1.0f, 1.0f);
	glDisable(GL_COLOR_MATERIAL);
	if (translucent) {
		// The actor's remaining meshes are still to be drawn, so the usual blending and, for an
		// invisible actor, the quarter opacity are put back.
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		if (is_invisible(a->buffs))
			glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
	} else {
		glDisable(GL_BLEND);
		glEnable(GL_LIGHTING);
	}
}

void draw_held_item(actor *a, CalRenderer *renderer, int mesh, int anchor, bool weapon, int use_normals,
		    int use_textures, int allow_glow)
{
	CalSkeleton *skeleton = a->calmodel->getSkeleton();
	int bones = CalSkeleton_GetBonesNumber(skeleton);
	const actor_def &def = actors_defs[a->actor_type];
	glPushMatrix();
	// getBonePoints writes a point for every bone, so the whole skeleton has to fit, not just the
	// anchor.
	if (anchor < bones && bones <= MAX_BONE_POINTS) {
		skeleton->getBonePoints(bone_points);
		const float *p = &bone_points[anchor * 3];
		// Cancels the type's bone scale for the item: a bone_scale of 0.5 gives a factor of 2. The
		// two translations keep the anchor bone in place while the item grows around it. A
		// bone_scale of zero counts as 1 to avoid the division.
		float s = def.bone_scale != 0.0f ? 1.0f / def.bone_scale : 1.0f;
		glTranslatef(p[0], p[1], p[2]);
		glScalef(s, s, s);
		glTranslatef(-p[0], -p[1], -p[2]);
	}
	int glow = 0;
	if (weapon && def.weapon_table && a->cur_weapon >= 0 && a->cur_weapon < ACTOR_WEAPON_SIZE)
		glow = def.weapon_table[a->cur_weapon].glow;
	// Values 1 to 4 are the coloured glow modes. The glow layers replace the plain drawing of the
	// weapon; they are not added to it.
	if (glow > 0 && glow < 5 && allow_glow)
		draw_weapon_glow(a, renderer, mesh, glow, use_textures);
	else
		draw_mesh_plainly(renderer, mesh, use_normals, use_textures, a->actor_type);
	glPopMatrix();
}

void draw_entry(const near_actor &entry, int use_normals, int use_textures)
{
	actor *a = actors_list[entry.slot];
	draw_actor_model(a, use_normals, use_textures, 1);
	if (entry.selectable)
		add_selection(entry.slot, selection_class(a));
}

void draw_banners()
{
	bool saved = switch_shadow_map_off();
	glDisable(GL_LIGHTING);
	glDisable(GL_BLEND);
	for (int i = 0; i < near_actors_count; i++) {
		actor *a = actors_list[near_actors[i].slot];
		if (!a || a->actor_id < 0)
			continue;
		glPushMatrix();
		glTranslated(a->pos_x + 0.25, a->pos_y + 0.25, ground_z(a, a->pos_z));
		if (a->attached_actor >= 0) {
			// The shift is in the actor's turned frame, so it is applied between a turn and its
			// reverse. With rot_z 90 the turn is 90 degrees, and a shift of 1 along x moves the
			// banner 1 along y.
			glRotatef(180.0f - a->rot_z, 0, 0, 1);
			glTranslatef(a->attachment_shift[0], a->attachment_shift[1], a->attachment_shift[2]);
			glRotatef(-(180.0f - a->rot_z), 0, 0, 1);
		}
		// With the actor's own turn undone, all banners get the same heading from rz.
		glRotatef(-rz, 0, 0, 1);
		draw_actor_banner(a, a->banner_height + 0.2f);
		glPopMatrix();
	}
	restore_shadow_map_state(saved);
	glDisable(GL_BLEND);
	glEnable(GL_LIGHTING);
}

} // namespace

int refused_submesh_count()
{
	return refused_submeshes;
}

void build_near_actors_list(unsigned int which)
{
	if (!own_actor)
		return;
	current_pass = which;
	near_actors_count = 0;
	// Selects the frustum that box_visible tests against, so it has to precede the loop.
	set_current_frustum(which);
	int enhanced = 0;
	double distances = 0;
	for (int i = 0; i < actors_count; i++) {
		actor *a = actors_list[i];
		// Actors in cluster 0 are accepted whatever cluster the own actor is in.
		if (!a || (a->map_cluster != own_actor->map_cluster && a->map_cluster != 0))
			continue;
		// Has to run before the box test, which uses the shift for the actor's position.
		update_attachment_shift(a);
		double x = a->pos_x, y = a->pos_y;
		double z = ground_z(a, a->pos_z + a->attachment_shift[2]);
		if (!a->calmodel || !box_visible(a, x, y, z))
			continue;
		near_actor &entry = near_actors[near_actors_count++];
		entry.slot = i;
		entry.buffs = a->buffs;
		entry.actor_type = a->actor_type;
		entry.ghost = a->ghost;
		// Copied for this pass: if draw_actor_model changes has_alpha while drawing, the grouping
		// follows when the list is next built.
		entry.alpha_tested = a->ghost ? 0 : a->has_alpha;
		entry.selectable = read_mouse_now && which == 0;
		a->banner_height = a->bbox_max[2];
		if (a->is_enhanced && a != own_actor) {
			enhanced++;
			double dx = a->pos_x - own_actor->pos_x, dy = a->pos_y - own_actor->pos_y;
			distances += dx * dx + dy * dy;
		}
	}
	// Stored once from local totals, so another thread does not see a half-finished sum. They
	// cover the visible enhanced actors other than the own one; squared distances of 9 and 25 give
	// a mean of 17, and none gives 0.
	near_enhanced_count = enhanced;
	near_enhanced_mean_sq_dist = enhanced ? static_cast<float>(distances / enhanced) : 0.0f;
	// Brings actors of one type together; the order within a type is unspecified, as std::sort is
	// not stable.
	std::sort(near_actors, near_actors + near_actors_count,
		  [](const near_actor &l, const near_actor &r) { return l.actor_type < r.actor_type; });
}

void draw_all_actors(int draw_banners_too, int mode)
{
	unsigned int which = mode == ACTOR_DRAW_REFLECTION ? 2 : mode == ACTOR_DRAW_SHADOW_MAP ? 1 : 0;
	build_near_actors_list(which);
	int use_normals = mode == 0 || mode == 1 || mode == 3;
	int use_textures = mode >= 0 && mode <= 3;
	// In the other modes ghosts and invisible actors are skipped altogether, so they appear in
	// neither the reflection nor the shadow map.
	bool blended_shown = mode == ACTOR_DRAW_NORMAL || mode == ACTOR_DRAW_SHADOWED;
	bool any_alpha = false, any_blended = false;
	bool multisample = fsaa_samples > 1;
	if (multisample)
		glEnable(GL_MULTISAMPLE);
	for (int i = 0; i < near_actors_count; i++) {
		const near_actor &e = near_actors[i];
		if (e.ghost || is_invisible(e.buffs)) {
			any_blended = any_blended || blended_shown;
		} else if (e.alpha_tested) {
			any_alpha = true;
		} else {
			draw_entry(e, use_normals, use_textures);
		}
	}
	if (any_alpha) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, 0.4f);
		for (int i = 0; i < near_actors_count; i++) {
			const near_actor &e = near_actors[i];
			// Textures are forced on even in untextured modes, because the alpha test needs the
			// texture's alpha to cut out the holes.
			if (e.alpha_tested && !e.ghost && !is_invisible(e.buffs))
				draw_entry(e, use_normals, 1);
		}
		glDisable(GL_ALPHA_TEST);
	}
	if (any_blended) {
		// Blended actors come after the opaque and alpha-tested ones, since they mix with what is
		// already in the frame buffer.
		glEnable(GL_BLEND);
		glDisable(GL_LIGHTING);
		for (int i = 0; i < near_actors_count; i++) {
			const near_actor &e = near_actors[i];
			if (!e.ghost && !is_invisible(e.buffs))
				continue;
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			// Set again for each actor because draw_actor_meshes ends by setting opaque white. An
			// invisible ghost gets 0.25 as well.
			glColor4f(1.0f, 1.0f, 1.0f, is_invisible(e.buffs) ? 0.25f : 1.0f);
			draw_entry(e, use_normals, use_textures);
		}
		glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
		glDisable(GL_BLEND);
		glEnable(GL_LIGHTING);
	}
	if (multisample)
		glDisable(GL_MULTISAMPLE);
	if (draw_banners_too && (SDL_GetAppState() & SDL_APPACTIVE))
		draw_banners();
}

void draw_actor_model(actor *a, int use_normals, int use_textures, int allow_glow)
{
	if (!a || (first_person && a == own_actor))
		return;
	if (use_textures) {
		if (!a->is_enhanced && !a->skin_in_actor_texture) {
			bind_texture(a->texture_id);
		} else {
			char alpha = static_cast<char>(a->has_alpha);
			// When the composed texture cannot be bound the actor is left out. This happens before
			// glPushMatrix, so the early return leaves the matrix stack balanced.
			if (!bind_actor_texture(a->texture_id, &alpha))
				return;
			a->has_alpha = static_cast<uint8_t>(alpha);
		}
	}
	glPushMatrix();
	glTranslated(a->pos_x + 0.25, a->pos_y + 0.25, ground_z(a, a->pos_z));
	glRotatef(180.0f - a->rot_z, 0, 0, 1);
	glRotatef(a->rot_x, 1, 0, 0);
	glRotatef(a->rot_y, 0, 1, 0);
	// Applied inside the rotation but outside the scaling of draw_actor_meshes, which is why
	// update_attachment_shift multiplies by the actor sizes itself.
	if (a->attached_actor >= 0)
		glTranslatef(a->attachment_shift[0], a->attachment_shift[1], a->attachment_shift[2]);
	draw_actor_meshes(a, use_normals, use_textures, allow_glow);
	glPopMatrix();
}

void draw_actor_meshes(actor *a, int use_normals, int use_textures, int allow_glow)
{
	if (!a || !a->calmodel)
		return;
	const actor_def &def = actors_defs[a->actor_type];
	glPushMatrix();
	if (def.actor_scale != 1.0f)
		glScalef(def.actor_scale, def.actor_scale, def.actor_scale);
	if (a->scale != 1.0f)
		glScalef(a->scale, a->scale, a->scale);
	CalRenderer *renderer = a->calmodel->getRenderer();
	if (!renderer->beginRendering()) {
		glColor3f(1.0f, 1.0f, 1.0f);
		glPopMatrix();
		return;
	}
	bool alpha = !a->ghost && a->has_alpha;
	if (alpha) {
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, 0.06f);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	}
	glEnableClientState(GL_VERTEX_ARRAY);
	// Held items are recognised by comparing core mesh pointers; a null pointer means nothing to
	// treat specially, and that mesh is drawn like the rest.
	CalCoreMesh *weapon = nullptr, *shield = nullptr;
	if (a->is_enhanced && a->body_parts && def.core_model) {
		if (def.weapon_table && a->cur_weapon >= 0 && a->cur_weapon < ACTOR_WEAPON_SIZE &&
		    def.weapon_table[a->cur_weapon].mesh_index >= 0)
			weapon = def.core_model->getCoreMesh(def.weapon_table[a->cur_weapon].mesh_index);
		if (a->body_parts->shield_mesh >= 0)
			shield = def.core_model->getCoreMesh(a->body_parts->shield_mesh);
	}
	std::vector<CalMesh *> &meshes = a->calmodel->getVectorMesh();
	for (int m = 0; m < renderer->getMeshCount(); m++) {
		// The renderer's mesh number is used as an index into the model's mesh list; a number past
		// its end is drawn plainly.
		CalCoreMesh *core = m < static_cast<int>(meshes.size()) ? meshes[m]->getCoreMesh() : nullptr;
		if (core && (core == weapon || core == shield))
			draw_held_item(a, renderer, m, core == weapon ? weapon_anchor_bone : shield_anchor_bone,
				       core == weapon, use_normals, use_textures, allow_glow);
		else
			draw_mesh_plainly(renderer, m, use_normals, use_textures, a->actor_type);
	}
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	if (alpha) {
		glDisable(GL_ALPHA_TEST);
		glDisable(GL_BLEND);
	}
	renderer->endRendering();
	// Leaves opaque white for the next caller; glColor3f also sets alpha to 1.
	glColor3f(1.0f, 1.0f, 1.0f);
	glPopMatrix();
}
