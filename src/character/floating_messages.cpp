#include "character/floating_messages.h"

#include <cstdio>
#include <cstring>

#include <GL/gl.h>
#include <GL/glu.h>

#include "actors/actor_defs.h"
#include "actors/actors.h"
#include "base/asc.h"
#include "client/main.h"
#include "hud/gamewin.h"
#include "render/font.h"
#include "render/gl_init.h"

// Whole run.
floating_message floating_messages[FLOATING_MESSAGE_COUNT];

namespace
{

const uint32_t stagger_ms = 550;

// Whole run: the actor, direction and start of the last five messages
// added, oldest first.
struct recent_message {
	int actor_id;
	int direction;
	uint32_t start_time;
};
recent_message recent[FLOATING_MESSAGE_HISTORY];

uint32_t staggered_start(int actor_id, int direction)
{
	for (int i = FLOATING_MESSAGE_HISTORY - 1; i >= 0; i--) {
		const recent_message &r = recent[i];
		// Still within its 550 ms (the tick may have wrapped: compare
		// the difference).
		if (r.actor_id == actor_id && r.direction == direction &&
		    static_cast<int32_t>(r.start_time + stagger_ms - cur_time) > 0)
			return r.start_time + stagger_ms;
	}
	return cur_time;
}

void remember(int actor_id, int direction, uint32_t start_time)
{
	memmove(&recent[0], &recent[1], sizeof(recent[0]) * (FLOATING_MESSAGE_HISTORY - 1));
	recent[FLOATING_MESSAGE_HISTORY - 1] = {actor_id, direction, start_time};
}

// Where the actor's texts start, in window coordinates (y upwards).
void anchor_of(float height, float *x, float *y)
{
	if (first_person) {
		*x = window_width / 2.0f;
		*y = window_height / 2.0f - 40.0f;
		return;
	}
	GLdouble model[16], projection[16], sx, sy, sz;
	GLint viewport[4];
	glGetDoublev(GL_MODELVIEW_MATRIX, model);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
	float scale = own_actor->scale * actors_defs[own_actor->actor_type].actor_scale;
	gluProject(0, 0, height * scale, model, projection, viewport, &sx, &sy, &sz);
	*x = static_cast<float>(sx);
	*y = static_cast<float>(sy) + 50.0f * name_text_size;
}

void draw_one(const floating_message &m, float height)
{
	if (!own_actor)
		return;
	float f = static_cast<float>(static_cast<int32_t>(m.start_time + m.duration - cur_time)) / m.duration;
	glColor4f(m.r, m.g, m.b, floating_message_alpha(m));
	const unsigned char *text = reinterpret_cast<const unsigned char *>(m.text);
	float w = get_string_width(text) * 0.17f * name_text_size * 8.0f;
	float x, y;
	anchor_of(height, &x, &y);
	float W = static_cast<float>(window_width), H = static_cast<float>(window_height);
	float x0 = x - w / 2.0f;
	switch (m.direction) {
	case 3:
		y += 0.1f * H * f;
		break;
	case 5:
		y += 0.05f * H * f;
		break;
	case 2:
		x0 -= 0.1f * W * f;
		y += 0.1f * H;
		break;
	case 4:
		x0 += 0.1f * W * f;
		y += 0.1f * H;
		break;
	default:
		y += 0.1f * H * (1.0f - f);
		break;
	}
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0, -1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	draw_ortho_ingame_string_zoomed(x0, y, 0, text, 1, 1.36f, 2.0f);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

// One pass over the slots: retires the expired ones, draws the due texts
// of that actor.
void draw_pass(int actor_id, float height)
{
	for (floating_message &m : floating_messages) {
		if (!m.active)
			continue;
		if (static_cast<int32_t>(m.start_time - cur_time) > 0)
			continue;
		if (static_cast<int32_t>(m.start_time + m.duration - cur_time) < 0) {
			m.active = 0;
			continue;
		}
		if (m.actor_id == actor_id)
			draw_one(m, height);
	}
}

} // namespace

void add_floating_message(int actor_id, const char *text, int direction, float r, float g, float b,
			  int duration)
{
	floating_message *slot = nullptr;
	for (floating_message &m : floating_messages)
		if (!m.active) {
			slot = &m;
			break;
		}
	if (!slot || duration <= 0)
		return;
	slot->r = r, slot->g = g, slot->b = b;
	safe_snprintf(slot->text, sizeof(slot->text), "%s", text ? text : "");
	slot->direction = direction;
	slot->duration = static_cast<uint32_t>(duration);
	slot->actor_id = actor_id;
	slot->start_time = staggered_start(actor_id, direction);
	slot->active = 1;
	remember(actor_id, direction, slot->start_time);
}

void floating_stat_change(int actor_id, int old_value, int new_value, const char *name)
{
	char text[FLOATING_MESSAGE_TEXT_SIZE];
	int d = static_cast<int>(static_cast<unsigned int>(new_value) - static_cast<unsigned int>(old_value));
	if (d >= 0) {
		safe_snprintf(text, sizeof(text), "%s: %c%d", name, '+', d);
		add_floating_message(actor_id, text, 1, 0.3f, 1.0f, 0.3f, 1500);
	} else {
		safe_snprintf(text, sizeof(text), "%s: %c%d", name, ' ', d);
		add_floating_message(actor_id, text, 3, 1.0f, 0.3f, 0.3f, 1500);
	}
}

void floating_gain(int actor_id, int value, const char *name)
{
	char text[FLOATING_MESSAGE_TEXT_SIZE];
	safe_snprintf(text, sizeof(text), "%d %s", value, name);
	add_floating_message(actor_id, text, 1, 0.3f, 0.3f, 1.0f, 2000);
}

void clear_floating_messages()
{
	memset(floating_messages, 0, sizeof(floating_messages));
	memset(recent, 0, sizeof(recent));
}

float floating_message_alpha(const floating_message &m)
{
	if (m.duration == 0)
		return 0.0f;
	float left = static_cast<float>(static_cast<int32_t>(m.start_time + m.duration - cur_time));
	float f = left / m.duration;
	if (f < 0.0f)
		f = 0.0f;
	float alpha = f / (m.duration / 4000.0f);
	return alpha > 1.0f ? 1.0f : alpha;
}

void draw_floating_messages(int actor_id, float height)
{
	if (actor_id < 0)
		return;
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_DEPTH_TEST);
	draw_pass(actor_id, height);
	glEnable(GL_DEPTH_TEST);
	draw_pass(actor_id, height);
	glDisable(GL_BLEND);
}
