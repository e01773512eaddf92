// The command queue of actors and their motion. The server sends one-byte
// commands per actor (steps, turns, combat, attacks, pain, death, sitting,
// emotes); each actor queues up to 30 and starts them one at a time.
// Three passes drive them: every 60 ms the main loop calls
// start_queued_actor_commands (lock held by the caller) and then
// update_actors_state (takes the lock), which ends finished animations,
// replays queued body-part changes and keeps idle actors animated; every
// drawn frame advance_actor_motion (takes the lock) moves, turns and
// animates the actors by the elapsed time. A chained step starts at once
// when the previous one ends, and the more steps wait the faster each one
// goes. A command arriving at a full queue throws every actor away and
// asks the server for them again. Commands that start nothing never leave
// an actor busy with nothing to wait for. Time is cur_time. Main thread.
#ifndef QV_ACTORS_ACTOR_SCRIPTS_H
#define QV_ACTORS_ACTOR_SCRIPTS_H

#include <cstdint>

const int MAX_QUEUED_COMMANDS = 30;

// Command bytes with their own behaviour.
enum actor_command_byte {
	CMD_DIE1 = 3, CMD_DIE2 = 4, CMD_PAIN1 = 5, CMD_PICK = 6, CMD_DROP = 7, CMD_HARVEST = 9,
	CMD_ATTACK_CAST = 10, CMD_ATTACK_RANGED = 11, CMD_SIT_DOWN = 13, CMD_STAND_UP = 14,
	CMD_TURN_LEFT = 15, CMD_TURN_RIGHT = 16, CMD_PAIN2 = 17, CMD_ENTER_COMBAT = 18, CMD_LEAVE_COMBAT = 19,
	CMD_MOVE_N = 20, CMD_MOVE_NW = 27, CMD_RUN_N = 30, CMD_RUN_NW = 37, CMD_TURN_N = 38, CMD_TURN_NW = 45,
	CMD_SALUT = 74, CMD_DANSE = 75, CMD_SALTO = 76, CMD_ROUE = 77,
};

// Per connection: the cur_time of the last motion pass.
extern uint32_t last_motion_time;
// Per connection: the own actor sits (set and cleared by its commands).
extern int own_actor_seated;

// ADD_ACTOR_COMMAND records; takes the lock itself.
void queue_actor_command(int actor_id, uint8_t command);
// Throws away every actor and sends REQUEST_ACTORS_RESYNC.
void resync_all_actors();
void start_queued_actor_commands();
void update_actors_state();
void advance_actor_motion();
// Starts the idle animation of the actor in that slot (lock held).
void set_actor_idle_anim(int slot);
// A new actor's first pose (lock held): a dead one lies at the end of its
// death animation, a living one starts idling; its box follows the pose.
void set_actor_first_pose(int slot, bool dead);
void start_idle_group_anims(int slot);
// Asks the server to move the own actor one cell the way it faces.
void step_own_actor_forward();
// The milliseconds of a step, by how many steps follow it in the queue.
int actor_step_duration(const int *queue_after, bool diagonal);
// The turn from facing f to t in (-180, 180], exactly 180 giving -180.
float actor_turn_between(float f, float t);

#endif
