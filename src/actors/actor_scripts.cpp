/*
 * Plays the command queue of each actor as animations, turns and tile steps. queue_actor_command
 * appends a byte to a zero-terminated queue, and to the partner's if there is one.
 * start_queued_actor_commands takes the front command of an actor that is not busy and sets its
 * animation and speeds, or an idle animation when the queue is empty. advance_actor_motion then
 * moves, turns and animates by the elapsed time, while update_actors_state notices animations that
 * have ended. The busy flag ties these together: it is set when a command starts, and the next one
 * waits until it is cleared.
 */
#include "actors/actor_scripts.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "actors/actors.h"
#include "actors/cal.h"
#include "actors/cal3d_wrapper.h"
#include "base/qvloggingwrapper.h"
#include "chat/chat_history.h"
#include "chat/server_text.h"
#include "client/main.h"
#include "client/multiplayer.h"
#include "text/translate.h"
#include "platform/random.h"
#include "render/textures.h"
#include "sound/sound.h"
#include "world/pathfinder.h"
#include "world/selection.h"
#include "world/tiles.h"

// Per connection.
uint32_t last_motion_time = 0;
int own_actor_seated = 0;

namespace
{

const uint8_t REQUEST_ACTORS_RESYNC = 8;
const uint8_t CHANNEL_CONSOLE = 3;
const uint8_t COLOR_RED2 = 7;
const uint8_t COLOR_GREEN2 = 10;
const int TURN_MS = 360;
const int IN_PLACE_TURN_MS = 540;
const int STEP_OVERSHOOT_MS = 40;
const float IDLE_SWITCH_BEFORE_END = 0.2f;
const int DAMAGE_MS_PER_PASS = 80;

// Tile offset of one step and the angle in degrees the actor faces while taking it.
struct step_direction
{
	int dx, dy, facing;
};
// Entry k faces k * 45 degrees, from +y towards +x. direction_of and step_own_actor_forward index
// by that order, so it must not change.
const step_direction STEP_DIRECTIONS[8] = {
	{0, 1, 0}, {1, 1, 45}, {1, 0, 90}, {1, -1, 135}, {0, -1, 180}, {-1, -1, 225}, {-1, 0, 270}, {-1, 1, 315},
};

bool is_walk_step(int c)
{
	return c >= CMD_MOVE_N && c <= CMD_MOVE_NW;
}

bool is_any_step(int c)
{
	return is_walk_step(c) || (c >= CMD_RUN_N && c <= CMD_RUN_NW);
}

// Expects a walk or run step. The run codes must lie above the walk codes for the split to work,
// and the mask keeps the index inside the table.
const step_direction &direction_of(int c)
{
	return STEP_DIRECTIONS[(c >= CMD_RUN_N ? c - CMD_RUN_N : c - CMD_MOVE_N) & 7];
}

bool is_facing_turn(int c)
{
	return c >= CMD_TURN_N && c <= CMD_TURN_NW;
}

// Attack k (0..19) of a command byte, -1 for other bytes.
int attack_number(int c)
{
	// The four ranges give 0..3, 4..9, 10..11 and 12..19, so byte 70 is attack 6 and byte 62 is
	// attack 14. start_attack splits the result at 10 into up and down attacks.
	if (c >= 46 && c <= 49)
		return c - 46;
	if (c >= 68 && c <= 73)
		return c - 68 + 4;
	if (c == 50 || c == 51)
		return c - 50 + 10;
	if (c >= 60 && c <= 67)
		return c - 60 + 12;
	return -1;
}

bool purges(int c)
{
	return c == CMD_DIE1 || c == CMD_DIE2 || c == CMD_ENTER_COMBAT || c == CMD_LEAVE_COMBAT;
}

bool purged(int c)
{
	return c == CMD_PAIN1 || c == CMD_PAIN2 || (c >= 46 && c <= 51);
}

bool is_sit_or_stand(int c)
{
	return c == CMD_SIT_DOWN || c == CMD_STAND_UP;
}

int waiting_commands(const actor *a)
{
	int n = 0;
	while (n < MAX_CMD_QUEUE && a->command_queue[n])
		n++;
	return n;
}

// Removes the queued commands the predicate names, keeping the order.
template <typename Pred> void remove_queued(actor *a, Pred drop)
{
	// Compacts in place: kept never passes i, so the predicate still sees the original index and
	// an entry not yet overwritten. The tail is zeroed because a 0 ends the queue.
	int kept = 0;
	for (int i = 0; i < MAX_CMD_QUEUE; i++)
		if (a->command_queue[i] && !drop(i, a->command_queue[i]))
			a->command_queue[kept++] = a->command_queue[i];
	while (kept < MAX_CMD_QUEUE)
		a->command_queue[kept++] = 0;
}

// Stores the command by the nearly-full rule; returns the slot index n
// (30 or more: not stored).
int insert_command(actor *a, int command)
{
	int n = waiting_commands(a);
	if (n >= MAX_QUEUED_COMMANDS)
		return n;
	// In the last six places, sit and stand commands are thinned out to make room. If the two at
	// the front are both of that kind, the first is dropped, as the second decides the outcome.
	if (n >= MAX_QUEUED_COMMANDS - 6) {
		if (is_sit_or_stand(a->command_queue[0]) && is_sit_or_stand(a->command_queue[1])) {
			memmove(a->command_queue, a->command_queue + 1, (MAX_CMD_QUEUE - 1) * sizeof(int));
			a->command_queue[MAX_CMD_QUEUE - 1] = 0;
			n--;
		} else if (is_sit_or_stand(command) && is_sit_or_stand(a->command_queue[n - 1])) {
			// The new command replaces the one at the tail. The returned n is then the unchanged
			// number of waiting commands, one past the slot used.
			a->command_queue[n - 1] = command;
			return n;
		}
	}
	a->command_queue[n] = command;
	return n;
}

// Enter combat right after a leave combat (only facing turns between)
// cancels both. True when a command stood before the new one.
bool cancel_combat_pair(actor *a, int n)
{
	// For leave, turn, enter with n = 2, the scan skips the turn and stops at 0; both combat
	// commands go and the turn stays. Removal is by index, so equal commands elsewhere in the
	// queue are untouched.
	int i = n - 1;
	while (i >= 0 && is_facing_turn(a->command_queue[i]))
		i--;
	if (i < 0)
		return false;
	if (a->command_queue[i] == CMD_LEAVE_COMBAT) {
		int leave = i;
		remove_queued(a, [&](int index, int) { return index == leave || index == n; });
	}
	return true;
}

// Keeps the state the actor will have once its queue has run. queued_tile_x and queued_tile_y
// therefore run ahead of tile_x and tile_y, which change only when a step ends.
void record_queued_state(actor *a, int command)
{
	if (command == CMD_ENTER_COMBAT)
		a->in_combat = 1;
	else if (command == CMD_LEAVE_COMBAT)
		a->in_combat = 0;
	else if (is_any_step(command)) {
		const step_direction &d = direction_of(command);
		a->queued_tile_x += d.dx;
		a->queued_tile_y += d.dy;
		a->queued_rot = d.facing;
	} else if (is_facing_turn(command)) {
		// 1710 is 38 * 45, so byte 38 gives 0 degrees and byte 45 gives 315.
		a->queued_rot = command * 45 - 1710;
	}
}

// A type outside the table falls back to definition 0, so the index stays in range.
actor_def &def_of(const actor *a)
{
	return actors_defs[a->actor_type >= 0 && a->actor_type < MAX_ACTOR_DEFS ? a->actor_type : 0];
}

void set_frame(int slot, int frame)
{
	cal_actor_set_anim(slot, def_of(actors_list[slot]).frames[frame]);
}

// The walk (or run) frame of a step and the speed scale it plays at.
const actor_anim &walk_frame(const actor *a)
{
	bool held;
	const attached_actor_def *entry = get_actor_attachment(a, &held);
	if (entry && held) {
		// A held actor follows the partner's speed buff instead of its own, so it changes to the
		// run animation with its partner.
		const actor *other = actors_list[a->attached_actor];
		return (other->buffs & BUFF_DOUBLE_SPEED) ? entry->held_run : entry->held_walk;
	}
	const actor_def &def = def_of(a);
	return (a->buffs & BUFF_DOUBLE_SPEED) ? def.frames[cal_actor_run_frame] : def.frames[cal_actor_walk_frame];
}

// Spreads the shorter way round over TURN_MS: a 90 degree turn runs at 0.25 degrees per ms.
void start_turn(actor *a, float target)
{
	a->rotate_speed_z = actor_turn_between(a->rot_z, target) / TURN_MS;
	a->rotate_time_left = TURN_MS;
	a->rotating = 1;
}

void start_step(int slot, int c)
{
	actor *a = actors_list[slot];
	const step_direction &d = direction_of(c);
	const actor_anim &walk = walk_frame(a);
	a->moving = 1;
	a->fighting = 0;
	// current_command still holds the previous command here. After another walk step the animation
	// runs on instead of restarting at each tile.
	if (!is_walk_step(a->current_command)) {
		cal_actor_set_anim(slot, walk);
		a->wait_anim_end = 0;
	}
	if (c != a->current_command)
		start_turn(a, d.facing);
	bool diagonal = d.dx && d.dy;
	// Command c is still at the front of the queue, so the steps that follow it begin one entry
	// later.
	int duration = actor_step_duration(a->command_queue + 1, diagonal);
	// A tile is half a world unit wide. The speed is taken from the actual position, so an
	// overshoot of the last step is absorbed: from 5.02 to 5.5 in 250 ms is 0.00192 per ms, not
	// 0.002.
	a->move_speed_x = ((a->tile_x + d.dx) * 0.5 - a->pos_x) / duration;
	a->move_speed_y = ((a->tile_y + d.dy) * 0.5 - a->pos_y) / duration;
	a->move_speed_z = (get_tile_height(a->tile_x + d.dx, a->tile_y + d.dy) - a->pos_z) / duration;
	a->move_time_left = duration;
	const actor_def &def = def_of(a);
	// Fits the animation to the step time. With all scales at 1, a 250 ms straight step plays at
	// 1.0 and a 300 ms one at 0.83; a 360 ms diagonal gets 0.69 * 1.414 = 0.98 for its longer way.
	// Larger actors play slower.
	float speed = 250.0f / (duration * a->scale) * walk.duration_scale;
	speed /= def.actor_scale != 1.0f ? def.actor_scale : def.scale;
	if (diagonal)
		speed *= 1.4142315f;
	a->anim_speed = speed;
}

void start_attack(int slot, int k)
{
	actor *a = actors_list[slot];
	const actor_def &def = def_of(a);
	// An enhanced actor attacks with its weapon's animation; a weapon the
	// type's table does not hold counts as none (entry 0).
	if (a->is_enhanced && def.weapon_table) {
		int weapon = a->cur_weapon >= 0 && a->cur_weapon < ACTOR_WEAPON_SIZE ? a->cur_weapon : 0;
		cal_actor_set_anim(slot, def.weapon_table[weapon].frames[k]);
	} else {
		// The up and down frames must each be consecutive: k = 12 selects the third down attack.
		set_frame(slot, k < 10 ? cal_actor_attack_up_1_frame + k : cal_actor_attack_down_1_frame + k - 10);
	}
	a->wait_anim_end = 1;
	a->fighting = 1;
	add_battlecry_sound(a);
}

void start_pain(int slot, int frame)
{
	actor *a = actors_list[slot];
	bool held;
	const attached_actor_def *entry = get_actor_attachment(a, &held);
	// A held actor plays the attachment's pain animation, whichever pain frame was asked for.
	if (entry && held)
		cal_actor_set_anim(slot, entry->held_pain);
	else
		set_frame(slot, frame);
	a->wait_anim_end = 1;
}

// A fixed frame with its flags; false when the command has no frame.
bool start_framed_command(int slot, int c)
{
	static const struct {
		int command, frame;
	} FRAMES[] = {
		{CMD_DIE1, cal_actor_die1_frame}, {CMD_DIE2, cal_actor_die2_frame},
		{CMD_PICK, cal_actor_pick_frame}, {CMD_DROP, cal_actor_drop_frame},
		{CMD_HARVEST, cal_actor_harvest_frame}, {CMD_ATTACK_CAST, cal_actor_attack_cast_frame},
		{CMD_ATTACK_RANGED, cal_actor_attack_ranged_frame}, {CMD_SIT_DOWN, cal_actor_sit_down_frame},
		{CMD_STAND_UP, cal_actor_stand_up_frame}, {CMD_ENTER_COMBAT, cal_actor_in_combat_frame},
		{CMD_LEAVE_COMBAT, cal_actor_out_combat_frame}, {CMD_SALUT, cal_actor_salut_frame},
		{CMD_DANSE, cal_actor_danse_frame}, {CMD_SALTO, cal_actor_salto_frame},
		{CMD_ROUE, cal_actor_roue_frame},
	};
	actor *a = actors_list[slot];
	for (const auto &entry : FRAMES) {
		if (entry.command != c)
			continue;
		set_frame(slot, entry.frame);
		// Lets update_actors_state clear busy once the animation has run its duration.
		a->wait_anim_end = 1;
		switch (c) {
		case CMD_DIE1:
		case CMD_DIE2:
			// From here on set_actor_idle_anim leaves the actor alone, so no idle animation
			// replaces the death pose.
			a->dead = 1;
			break;
		case CMD_HARVEST:
			append_chat_text_colored(COLOR_GREEN2, CHANNEL_CONSOLE, "Harvesting!", -1);
			break;
		case CMD_SIT_DOWN:
		case CMD_STAND_UP:
			a->seated = c == CMD_SIT_DOWN;
			if (a == own_actor)
				own_actor_seated = a->seated;
			break;
		case CMD_ENTER_COMBAT:
		case CMD_LEAVE_COMBAT:
			a->fighting = c == CMD_ENTER_COMBAT;
			break;
		case CMD_SALUT:
		case CMD_DANSE:
		case CMD_SALTO:
		case CMD_ROUE:
			a->seated = 0;
			break;
		}
		return true;
	}
	return false;
}

// Starts command c of the actor in the slot; false when it starts nothing.
bool start_command(int slot, int c)
{
	actor *a = actors_list[slot];
	if (start_framed_command(slot, c))
		return true;
	if (c == CMD_PAIN1 || c == CMD_PAIN2) {
		start_pain(slot, c == CMD_PAIN1 ? cal_actor_pain1_frame : cal_actor_pain2_frame);
		return true;
	}
	int k = attack_number(c);
	if (k >= 0) {
		start_attack(slot, k);
		return true;
	}
	if (is_facing_turn(c)) {
		start_turn(a, (c - CMD_TURN_N) * 45.0f);
		// No animation is started here, so busy is cleared once the one already playing has run
		// its duration.
		a->wait_anim_end = 1;
		return true;
	}
	if (c == CMD_TURN_LEFT || c == CMD_TURN_RIGHT) {
		// Movement serves only as a timer: with zero speeds the actor stays put, and advance_step
		// clears busy after 540 ms without changing the tile. The turn is 540 / 12 = 45 degrees.
		a->move_speed_x = a->move_speed_y = a->move_speed_z = 0;
		a->move_time_left = IN_PLACE_TURN_MS;
		a->moving = 1;
		a->rotate_speed_z = c == CMD_TURN_LEFT ? 1.0f / 12 : -1.0f / 12;
		a->rotate_time_left = IN_PLACE_TURN_MS;
		a->rotating = 1;
		if (!a->fighting)
			cal_actor_set_anim(slot, walk_frame(a));
		a->wait_anim_end = 0;
		return true;
	}
	if (is_walk_step(c)) {
		start_step(slot, c);
		return true;
	}
	return false;
}

bool is_held_actor(const actor *a)
{
	bool held;
	return get_actor_attachment(a, &held) && held;
}

} // namespace

// Steps get shorter the more walk steps follow directly, counting at most three. Two walk steps
// and then a 0 give 250 ms straight or 300 ms diagonal. The queue must be readable up to its third
// entry or the first that is no walk step.
int actor_step_duration(const int *queue_after, bool diagonal)
{
	static const int straight[4] = {300, 275, 250, 225};
	static const int diagonal_ms[4] = {360, 330, 300, 270};
	int chained = 0;
	while (chained < 3 && is_walk_step(queue_after[chained]))
		chained++;
	return diagonal ? diagonal_ms[chained] : straight[chained];
}

// Signed shorter turn from f to t in degrees. From 350 to 10, a is 340 and b is 20, so the result
// is 20; from 10 to 350 it is -20. A half turn is a tie and gives -180.
float actor_turn_between(float f, float t)
{
	float a = fmodf(f - t, 360.0f);
	if (a < 0)
		a += 360.0f;
	float b = fmodf(t - f, 360.0f);
	if (b < 0)
		b += 360.0f;
	return a <= b ? -a : b;
}

void queue_actor_command(int actor_id, uint8_t command)
{
	actor *a = find_actor_by_id(actor_id);
	if (!a) {
		LOG_ERROR("%s %d - %d\n", addcommand_str, command, actor_id);
		return;
	}
	SDL_mutexP(actors_list_mutex);
	if (purges(command)) {
		remove_queued(a, [](int, int c) { return purged(c); });
		// An idle actor's model is run five seconds ahead at once, and its box is rebuilt for the
		// new pose.
		if (a->current_command == 0 && a->calmodel) {
			a->calmodel->update(5.0f);
			update_actor_bbox(a);
		}
	}
	int n = insert_command(a, command);
	int m = n;
	actor *partner = nullptr;
	if (a->attached_actor >= 0 && a->attached_actor < actors_count && actors_list[a->attached_actor]) {
		partner = actors_list[a->attached_actor];
		// The partner gets the same command, so the two queues should fill alike; n and m are
		// compared below to check this.
		m = insert_command(partner, command);
	}
	bool state_recorded = false;
	// Only a stored command can be cancelled, since index n must hold it. A cancelled pair still
	// leaves the actor recorded as in combat.
	if (command == CMD_ENTER_COMBAT && n < MAX_QUEUED_COMMANDS && cancel_combat_pair(a, n)) {
		a->in_combat = 1;
		state_recorded = true;
	}
	if (!state_recorded) {
		record_queued_state(a, command);
		// A walk along a path that keeps coming back near its goal stops.
		if (is_any_step(command) && own_actor && a->actor_id == own_actor->actor_id && path_walking &&
		    path_check_stuck(a->queued_tile_x, a->queued_tile_y))
			stop_path_walking();
	}
	SDL_mutexV(actors_list_mutex);

	// Without a partner m equals n, so partner is set whenever this branch is entered.
	if (n != m) {
		LOG_ERROR("Inconsistency between queues of attached actors %s (%d) and %s (%d)!", a->actor_name,
			  a->actor_id, partner->actor_name, partner->actor_id);
		return;
	}
	if (n >= MAX_QUEUED_COMMANDS) {
		LOG_ERROR("Too much commands in the queue for actor %d (%s) => resync!\n", a->actor_id, a->actor_name);
		for (int i = 0; i < MAX_CMD_QUEUE; i++)
			LOG_ERROR("%dth command in the queue: %d\n", i, a->command_queue[i]);
		// Has to come last, as it frees the record that a points to.
		resync_all_actors();
	}
}

// own_actor is null and the table is empty after this call, so callers must not keep actor
// pointers across it.
void resync_all_actors()
{
	append_chat_text_colored(COLOR_RED2, CHANNEL_CONSOLE, resync_str, -1);
	remove_all_actors();
	uint8_t request = REQUEST_ACTORS_RESYNC;
	my_tcp_send(server_socket, &request, 1);
}

void step_own_actor_forward()
{
	if (!own_actor)
		return;
	// Rounds to the nearest of eight directions: 350 degrees gives 7.78, so 8, which the modulo
	// turns into 0. A rotation of -45 gives -1 and then 7.
	int k = static_cast<int>(lroundf(own_actor->rot_z / 45.0f));
	if (k < 0)
		k += 8;
	const step_direction &d = STEP_DIRECTIONS[k % 8];
	int x = own_actor->tile_x + d.dx, y = own_actor->tile_y + d.dy;
	// A map tile is six walking tiles wide, so the valid range ends at six times the map size.
	if (x < 0 || y < 0 || x >= tile_map_size_x * 6 || y >= tile_map_size_y * 6)
		return;
	if (path_walking)
		stop_path_walking();
	move_to(static_cast<short>(x), static_cast<short>(y), 0);
}

// Takes no lock itself; advance_actor_motion calls it with actors_list_mutex held.
void start_queued_actor_commands()
{
	for (int i = 0; i < actors_count; i++) {
		actor *a = actors_list[i];
		if (!a || a->busy)
			continue;
		if (!a->command_queue[0]) {
			set_actor_idle_anim(i);
			a->current_command = 0;
			continue;
		}
		a->sit_idle_started = 0;
		a->idle_started = 0;
		int c = a->command_queue[0];
		// Must run before current_command is replaced and the queue is shifted: start_step
		// compares against the previous command and counts the steps queued behind this one.
		bool started = start_command(i, c);
		a->busy = 1;
		a->current_command = static_cast<uint8_t>(c);
		memmove(a->command_queue, a->command_queue + 1, (MAX_CMD_QUEUE - 1) * sizeof(int));
		a->command_queue[MAX_CMD_QUEUE - 1] = 0;
		// A command that starts nothing waits only for an animation that
		// will end: without one to wait for it would never clear busy.
		if (!started && !a->wait_anim_end)
			a->busy = 0;
	}
}

void set_actor_idle_anim(int slot)
{
	actor *a = actors_list[slot];
	if (!a || a->dead)
		return;
	a->wait_anim_end = 0;
	const actor_def &def = def_of(a);
	if (a->fighting) {
		set_frame(slot, cal_actor_combat_idle_frame);
		return;
	}
	if (a->seated) {
		if (!a->sit_idle_started) {
			set_frame(slot, cal_actor_idle_sit_frame);
			a->sit_idle_started = 1;
		}
		return;
	}
	// Keeps an idle animation from being restarted on each pass; starting a command clears the
	// flag.
	if (a->idle_started)
		return;
	if (def.idle_group_count > 0) {
		start_idle_group_anims(slot);
		a->idle_groups_active = 1;
	} else {
		bool held;
		const attached_actor_def *entry = get_actor_attachment(a, &held);
		// Where a second idle animation exists it is chosen one time in four.
		if (entry && held)
			cal_actor_set_anim(slot, entry->held_idle);
		else if (def.frames[cal_actor_idle2_frame].anim_index == -1 || (qv_rand() & 3) != 0)
			set_frame(slot, cal_actor_idle1_frame);
		else
			set_frame(slot, cal_actor_idle2_frame);
	}
	a->idle_started = 1;
}

void set_actor_first_pose(int slot, bool dead)
{
	actor *a = actors_list[slot];
	if (dead) {
		// The update by 1000 seconds runs far past the end of the death animation, so the actor
		// does not fall again. This branch needs a model.
		cal_actor_set_anim(slot, def_of(a).frames[cal_actor_die1_frame]);
		a->wait_anim_end = 1;
		a->calmodel->update(1000.0f);
	} else {
		set_actor_idle_anim(slot);
	}
	update_actor_bbox(a);
}

void start_idle_group_anims(int slot)
{
	actor *a = actors_list[slot];
	if (!a || !a->calmodel)
		return;
	qv_srand(static_cast<unsigned int>(time(nullptr)));
	CalMixer *mixer = a->calmodel->getMixer();
	// When the actor enters group mode, its single animation has to leave the mixer first. Kind 0
	// is a cycle and other kinds are actions, which Cal3D removes by different calls.
	if (!a->idle_groups_active && a->cur_anim >= 0) {
		if (a->cur_anim_kind == 0)
			mixer->clearCycle(a->cur_anim, 0.05f);
		else
			mixer->removeAction(a->cur_anim);
	}
	const actor_def &def = def_of(a);
	for (int g = 0; g < def.idle_group_count && g < MAX_IDLE_GROUPS; g++) {
		const idle_group &group = def.idle_groups[g];
		// One outcome more than the group has animations: with three, r = 3 means the group plays
		// nothing this time.
		int r = qv_rand() % (group.count + 1);
		int pick = r == group.count ? -1 : group.anims[r].anim_index;
		int current = a->idle_group_anims[g].anim_index;
		// An unchanged pick goes on playing; a replaced one fades out over two seconds while the
		// new one blends in.
		if (a->idle_groups_active && pick != current && current >= 0)
			mixer->clearCycle(current, 2.0f);
		if (pick != current && pick != -1)
			mixer->blendCycle(pick, 0.5f, 0.05f);
		a->idle_group_anims[g].anim_index = pick;
	}
	a->calmodel->update(0.0001f);
	update_actor_bbox(a);
	a->idle_groups_active = 1;
	a->anim_duration = 0;
	a->anim_time = 0;
	a->anim_start_time = cur_time;
	// Marks that no single animation is playing, which update_actors_state uses to clear busy on
	// an actor that neither moves nor turns.
	a->cur_anim = -1;
	// Only an endless sound is stopped; one that ends by itself may play out, though its cookie is
	// forgotten.
	if (sound_loops_forever(a->anim_sound_cookie))
		stop_sound(a->anim_sound_cookie);
	a->anim_sound_cookie = 0;
}

void update_actors_state()
{
	SDL_mutexP(actors_list_mutex);
	for (int i = 0; i < actors_count; i++) {
		actor *a = actors_list[i];
		if (!a)
			continue;
		if (a->calmodel && a->wait_anim_end == 1 && a->anim_time >= a->anim_duration)
			a->busy = 0;
		if (a->is_enhanced && get_actor_texture_ready(a->texture_id))
			use_ready_actor_texture(a->texture_id);
		if (a->pending_part_count > 0)
			replay_pending_part_changes(a);
		const actor_def &def = def_of(a);
		// Switches 0.2 seconds before the end. Held actors are left out, so their attachment's
		// idle animation is not replaced.
		if (a->idle_started && a->anim_time >= a->anim_duration - IDLE_SWITCH_BEFORE_END && !is_held_actor(a)) {
			if (def.frames[cal_actor_idle2_frame].anim_index != -1 && qv_rand() % 100 == 0)
				set_frame(i, cal_actor_idle2_frame);
			else
				set_frame(i, cal_actor_idle1_frame);
		}
		// Without an animation nothing else ends the command; a step or a
		// turn ends by itself (clearing busy mid-step would lose its cell).
		if (a->cur_anim == -1 && !a->moving && !a->rotating)
			a->busy = 0;
		if (a->damage_ms) {
			// Counts passes, not real time: 2000 lasts for 25 passes.
			a->damage_ms -= DAMAGE_MS_PER_PASS;
			if (a->damage_ms < 0)
				a->damage_ms = 0;
		}
	}
	SDL_mutexV(actors_list_mutex);
}

namespace
{

// Moves the actor by the elapsed ms; true when a chained step should start.
bool advance_step(actor *a, int elapsed)
{
	if (!a->moving)
		return false;
	int left = a->move_time_left;
	// A small overshoot is walked in full to keep the pace even: with 30 ms left, a frame of 60
	// moves for 60 ms, but one of 80 exceeds 30 + 40 and moves for only 30.
	int t = elapsed > left + STEP_OVERSHOOT_MS ? left : elapsed;
	a->pos_x += a->move_speed_x * t;
	a->pos_y += a->move_speed_y * t;
	a->pos_z += a->move_speed_z * t;
	a->move_time_left = left - elapsed;
	if (a->move_time_left > 0)
		return false;
	a->moving = 0;
	int c = a->current_command;
	a->busy = 0;
	// The timer of an in-place turn ends here, with no tile to change.
	if (!is_any_step(c))
		return false;
	const step_direction &d = direction_of(c);
	a->tile_x += d.dx;
	a->tile_y += d.dy;
	// The position is not snapped between chained steps, since start_step aims from wherever the
	// actor stands. Only the last step is set exactly on its tile.
	if (is_walk_step(a->command_queue[0]))
		return true;
	a->pos_x = a->tile_x * 0.5;
	a->pos_y = a->tile_y * 0.5;
	a->pos_z = get_tile_height(a->tile_x, a->tile_y);
	return false;
}

void advance_turn(actor *a, int elapsed)
{
	if (!a->rotating)
		return;
	int t = elapsed;
	a->rotate_time_left -= elapsed;
	if (a->rotate_time_left <= 0) {
		// Gives back the time that was left before this frame: 30 left and 50 elapsed make -20 +
		// 50 = 30, so the turn stops at its target.
		t = a->rotate_time_left + elapsed;
		a->rotating = 0;
	}
	a->rot_x += a->rotate_speed_x * t;
	a->rot_y += a->rotate_speed_y * t;
	a->rot_z += a->rotate_speed_z * t;
	// Kept in (0, 360].
	if (a->rot_z >= 360.0f)
		a->rot_z -= 360.0f;
	// Exactly 360 drops to 0 above and returns to 360 here; -20 becomes 340.
	if (a->rot_z <= 0.0f)
		a->rot_z += 360.0f;
}

} // namespace

void advance_actor_motion()
{
	SDL_mutexP(actors_list_mutex);
	int elapsed = static_cast<int>(cur_time - last_motion_time);
	for (int i = 0; i < actors_count; i++) {
		actor *a = actors_list[i];
		if (!a)
			continue;
		// Starts the chained step in the same pass, so the walk does not pause until the next
		// call.
		if (advance_step(a, elapsed))
			start_queued_actor_commands();
		advance_turn(a, elapsed);
		// Milliseconds become animation seconds: 20 ms at speed 1.5 is 0.03. The model and
		// anim_time advance by the same amount, which keeps the end tests in update_actors_state
		// in line with the pose.
		float d = elapsed * a->anim_speed / 1000.0f;
		a->anim_time += d;
		if (a->calmodel) {
			a->calmodel->update(d);
			update_actor_bbox(a);
		}
	}
	SDL_mutexV(actors_list_mutex);
	last_motion_time = cur_time;
}
