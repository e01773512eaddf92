#!/usr/bin/env python3
"""A scripted game server for tests and the demo.

Listens on 127.0.0.1 (port 0: any free port), writes the port it got to
--port-file (and a servers.lst line to --servers-lst), then plays the
scenario: a JSON file holding {"steps": [...]}, each step one of

  {"accept": true}                      wait for the client to connect
  {"send": {"type": 5, "payload": "6801"}}  send one frame
  {"send": {"type": 0, "payload": "00", "text": "Bonjour\u00e9"}}
                                        the text (ISO-8859-1) follows the
                                        payload bytes
  {"send_raw": "05 03 00 68 01"}        send bytes as they are
  {"pause_ms": 200}
  {"expect": "0e 01 00"}                the next frame, byte for byte
  {"expect": {"type": 10, "payload": "...", "payload_prefix": "...",
              "payload_length": 14}}    the next frame's type and predicates
  {"expect": ..., "skip_others": true}  the first frame that matches; others
                                        before it are passed over
  {"expect_none_ms": 500}               no frame for that long
  {"ignore": [14]}                      from now on skip frames of these types
  {"close": true}                       close the client's connection
  {"expect_closed": true}               the client closes its side (with
                                        "skip_others", after any frames)
  {"mark": "in_game"}                   append that word as a line to
                                        --marks (a test waits for it)
  {"await_cue": "drawn"}                wait until that word stands as a
                                        line of --cues (the test writes it
                                        once the client has done what it
                                        awaited: drawn frames, say)
  {"walk": {"actor": 1, "from": [40, 40], "step_ms": 250}}
                                        walk that actor from there (or from
                                        where the last walk ended) to the
                                        last MOVE_TO the client sent, one
                                        ADD_ACTOR_COMMAND step at a time;
                                        without "step_ms" each step waits as
                                        long as the client takes to play it
                                        (300 ms, 360 diagonally)
  {"include": "opening.json"}          the steps of that scenario file (found
                                        beside the file that names it) stand
                                        here, as if written in its place
  {"serve": {"ms": 600000, "actor": 1, "from": [40, 40],
             "chat_prefix": "{login_name}: "}}
                                        for the demo: for that long (or
                                        until the client closes) walk the
                                        actor to every MOVE_TO (paced as
                                        walk's steps), echo every typed line
                                        as local chat, and answer a resync
                                        request (REQUEST_ACTORS_RESYNC) by
                                        sending every actor again where it
                                        stands now; a walk over, it marks
                                        "stands X Y"; with "until_idle_ms" it
                                        ends sooner: once a walk has ended
                                        and no frame came for that long; with
             "inventory": [{"pos": 0, "image": 3, "quantity": 1,
                            "flags": 8, "uid": -1}, ...]
                                        it first sends that inventory
                                        (HERE_YOUR_INVENTORY), keeps it and
                                        answers every MOVE_INVENTORY_ITEM
                                        with the two slots' updates; then
                                        the frames of "start" (a list of
                                        "send" objects); with
             "replies": [{"type": 19, "payload_prefix": "00",
                          "send": [{"type": 20, "payload": "83",
                                    "text": "..."}]}, ...]
                                        the first reply whose type and
                                        payload prefix match a client frame
                                        sends its frames; a reply with
             "in_turn": [[{"type": 36, "payload": "00"}], [...]]
                                        instead of "send" sends its lists in
                                        turn, one per matching frame, then
                                        again from the first; a "send"
                                        object with "inventory": true has the
                                        kept inventory as its payload (as
                                        HERE_YOUR_INVENTORY lays it out); one
                                        with "echo_field": 4 ends with the
                                        client frame's field at that payload
                                        offset (a length byte, then that
                                        many bytes: what the player typed);
                                        a reply with "object": "tree.q3d"
                                        matches only a frame whose first
                                        field (u16) is the id of a 3D
                                        object of the map sent (with
                                        --data-dir) whose file name ends so

The serve step's items: its kept inventory follows every inventory frame
the server sends (the replies' too); with

  "bags": [{"id": 0, "at": [200, 170], "items": [{"image": 20, "quantity": 3,
            "flags": 12}]}], "item_names": {"20": "Pain"}
                                        the bags the scenario has put down
                                        and what they hold: INSPECT_BAG
                                        sends a bag's items, PICK_UP_ITEM
                                        takes from the bag last inspected
                                        into the inventory (a bag picked
                                        empty is removed), DROP_ITEM puts
                                        into the bag on the walked actor's
                                        cell (a new bag when there is none)
                                        and says so in the inventory's
                                        message line (naming the item by
                                        its image in "item_names"); with
  "trade": {"partner": 5, "name": "Voyageuse", "offers": [...]}
                                        a TRADE_WITH that actor opens a
                                        trade with her (name, the player's
                                        inventory, her offers); the player's
                                        PUT_OBJECT_ON_TRADE and
                                        REMOVE_OBJECT_FROM_TRADE are shown,
                                        a change takes back both accepts;
                                        she accepts when the player does,
                                        and after two accepts the items
                                        change hands (GET_TRADE_EXIT, then
                                        the new inventory); REJECT_TRADE and
                                        EXIT_TRADE are answered.
Every quantity there is the one the client asked for, cut to what there
is; these answers come before the replies'.

Steps of a hostile server (hostile_step below):

  {"expect_no_connection_ms": 3000}     no other connection comes within
                                        that time (the current one stays)
  {"flood": {"type": 60, "payload": "...", "ms": 20000,
             "max_bytes": 104857600}}
                                        send that frame again and again
                                        without reading, until the time or
                                        the byte count is reached or the
                                        client closes; a send the client
                                        does not take ends at the deadline
  {"frames_in_turn": {"frames": [{"type": 5}, {"type": 7}], "count": 1000}}
                                        send those frames in turn, count
                                        rounds (bad frames that alternate,
                                        which the log's folding of repeats
                                        lets through)
  {"popup_flood": {"count": 1000, "first_id": 1}}
                                        DISPLAY_POPUP with a new id each
                                        time, one "Oui" button each
  {"black_hole": true}                  listen again on the same port with
                                        a full backlog: a new connection
                                        attempt gets no answer at all (the
                                        current connection stays)

In hex strings "{port_be}" stands for the server's port, high byte first,
and "{login_name}" (there and in texts) for the name of the client's last
LOG_IN ("Joueur" before one). With --data-dir, a CHANGE_MAP the scenario
sends makes the server read that map's height map from the data folder:
walks then go along walkable cells (never into a house or a fence), to the
reachable cell nearest the one asked for.
Every wait is bounded (--timeout, or "timeout_ms" on the step). The first
difference is reported on standard error (and in --report) with the step
number (counted with the included steps in place) and both sides' bytes;
the exit status is 0 when the scenario passed, 1 when it did not, 2 for a
bad scenario (said in --report too). Frames are one type byte, a
little-endian u16 length counting the payload and the type byte, then the
payload. It plays what the scenario says and nothing else: no game rules
but the serve step's walks, inventory, bags and trade.
"""

import argparse
import collections
import json
import os
import socket
import struct
import sys
import time
import zlib

from accept_queue import fill_accept_queue


class ScenarioFailed(Exception):
    pass


# Set once the server listens: "{port_be}" in a hex string stands for its
# port, high byte first (as the client announces it).
PORT = [0]
# The name of the client's last LOG_IN, for "{login_name}".
LOGIN_NAME = ["Joueur"]
LOG_IN = 140


def hex_bytes(text):
    text = text.replace("{port_be}", PORT[0].to_bytes(2, "big").hex())
    text = text.replace("{login_name}", LOGIN_NAME[0].encode("latin-1").hex())
    return bytes.fromhex(text.replace(" ", ""))


def with_login_name(text):
    return text.replace("{login_name}", LOGIN_NAME[0])


def note_login(data):
    """A LOG_IN frame ("name password\0") names the player."""
    if data[0] != LOG_IN:
        return
    name = data[3:].split(b"\0")[0].split(b" ")[0]
    if name:
        LOGIN_NAME[0] = name.decode("latin-1")


def frame(frame_type, payload):
    return bytes([frame_type]) + (len(payload) + 1).to_bytes(2, "little") + payload


# Where every whole frame the client sent goes, a hex line each, as it is
# read (the ignored ones too): a test waits there for "the client sent X".
RECEIVED = [None]


def note_received(data):
    if RECEIVED[0]:
        with open(RECEIVED[0], "a") as f:
            f.write(data.hex() + "\n")


def show(data):
    return data.hex(" ") if data else "(nothing)"


class Connection:
    def __init__(self, sock, world):
        self.sock = sock
        self.pending = b""
        self.ignored = set()
        self.world = world

    def send(self, data):
        """Sends bytes to the client; the world notes the frames in them."""
        self.world.note_sent(data)
        self.sock.sendall(data)

    def read_frame(self, deadline):
        """The next whole frame not ignored, or None when the deadline passes.
        Raises EOFError when the client closed."""
        while True:
            while len(self.pending) >= 3:
                size = int.from_bytes(self.pending[1:3], "little") + 2
                if len(self.pending) < size:
                    break
                data, self.pending = self.pending[:size], self.pending[size:]
                note_login(data)
                note_received(data)
                if data[0] not in self.ignored:
                    return data
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                return None
            if not chunk:
                raise EOFError(self.pending)
            self.pending += chunk


def check_frame(expected, got):
    """None when got matches the expectation, else what differs."""
    if isinstance(expected, str):
        want = hex_bytes(expected)
        if got != want:
            return "expected %s, got %s" % (show(want), show(got))
        return None
    payload = got[3:]
    if "type" in expected and got[0] != expected["type"]:
        return "expected type %d, got type %d (%s)" % (expected["type"], got[0], show(got))
    if "payload" in expected and payload != hex_bytes(expected["payload"]):
        return "expected payload %s, got %s" % (show(hex_bytes(expected["payload"])), show(payload))
    if "payload_prefix" in expected and not payload.startswith(hex_bytes(expected["payload_prefix"])):
        return "expected a payload starting %s, got %s" % (show(hex_bytes(expected["payload_prefix"])),
                                                            show(payload))
    if "payload_length" in expected and len(payload) != expected["payload_length"]:
        return "expected %d payload bytes, got %d (%s)" % (expected["payload_length"], len(payload),
                                                           show(payload))
    return None


# ADD_ACTOR_COMMAND and the first walking command byte; the eight walking
# commands follow clockwise from north (y grows to the north).
ADD_NEW_ACTOR = 1
ADD_ACTOR_COMMAND = 2
CHANGE_MAP = 7
REQUEST_ACTORS_RESYNC = 8
MOVE_NORTH = 20
STEP_DIRECTIONS = [(0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1)]
MOVE_TO = 1
RAW_TEXT = 0
# How long the client takes to play a lone step, straight and diagonal.
STEP_MS = 300
DIAGONAL_STEP_MS = 360


def sign(value):
    return (value > 0) - (value < 0)


def cut_frames(data):
    """The whole frames at the start of data."""
    frames = []
    while len(data) >= 3:
        size = int.from_bytes(data[1:3], "little") + 2
        if size < 3 or len(data) < size:
            break
        frames.append(data[:size])
        data = data[size:]
    return frames


class HeightMap:
    """The walk cells of a map file: six a tile each way, walkable when the
    level (low six bits) is not 0, a step climbing at most two levels; and
    the file names of its 3D objects, by id (their order in the file)."""

    HEADER = 124
    NAME_FIELD = 80
    MAX_OBJECTS = 1 << 16
    LEVEL_MASK = 0x3F
    MAX_CLIMB = 2

    # The editor writes its maps through gzip whatever their name.
    GZIP_MAGIC = b"\x1f\x8b"
    MAX_INFLATED = 1 << 31

    def __init__(self, data):
        if data[:2] == self.GZIP_MAGIC:
            inflater = zlib.decompressobj(16 + zlib.MAX_WBITS)
            try:
                data = inflater.decompress(data, self.MAX_INFLATED)
            except zlib.error as error:
                raise ValueError("bad gzip data: %s" % error)
            if inflater.unconsumed_tail or not inflater.eof:
                raise ValueError("gzip data cut or longer than any map")
        if len(data) < self.HEADER or data[:4] != b"qvmf":
            raise ValueError("not a map file")
        tiles_x, tiles_y, _, heights_at = struct.unpack_from("<4i", data, 4)
        if not (0 < tiles_x <= 4096 and 0 < tiles_y <= 4096):
            raise ValueError("map size %d x %d" % (tiles_x, tiles_y))
        self.width, self.height = tiles_x * 6, tiles_y * 6
        if heights_at < self.HEADER or heights_at + self.width * self.height > len(data):
            raise ValueError("height map outside the file")
        self.levels = bytes(b & self.LEVEL_MASK for b in data[heights_at:heights_at + self.width * self.height])
        self.object_files = self.read_object_files(data)

    def read_object_files(self, data):
        """The 3D objects' file names; none when the table lies outside
        the file."""
        record, count, at = struct.unpack_from("<3i", data, 20)
        if record < self.NAME_FIELD or not 0 <= count <= self.MAX_OBJECTS or at < self.HEADER or \
                at + count * record > len(data):
            return []
        return [data[at + i * record:at + i * record + self.NAME_FIELD].split(b"\0")[0].decode("latin-1")
                for i in range(count)]

    def object_file(self, object_id):
        return self.object_files[object_id] if 0 <= object_id < len(self.object_files) else ""

    def level(self, cell):
        x, y = cell
        if not (0 <= x < self.width and 0 <= y < self.height):
            return 0
        return self.levels[y * self.width + x]

    def step_allowed(self, cell, dx, dy):
        to = (cell[0] + dx, cell[1] + dy)
        here, there = self.level(cell), self.level(to)
        if not there or (here and abs(here - there) > self.MAX_CLIMB):
            return False
        # No corner cutting: a diagonal step needs both cells beside it.
        return not (dx and dy) or (self.level((cell[0] + dx, cell[1])) and self.level((cell[0], cell[1] + dy)))

    def path(self, start, goal):
        """The cells after start to the reachable cell nearest goal (fewest
        steps first); [] when start is that cell."""
        came_from = {start: None}
        queue = collections.deque([start])
        best = start
        best_distance = (start[0] - goal[0]) ** 2 + (start[1] - goal[1]) ** 2
        while queue and best != goal:
            cell = queue.popleft()
            for dx, dy in STEP_DIRECTIONS[::2] + STEP_DIRECTIONS[1::2]:
                to = (cell[0] + dx, cell[1] + dy)
                if to in came_from or not self.step_allowed(cell, dx, dy):
                    continue
                came_from[to] = cell
                queue.append(to)
                distance = (to[0] - goal[0]) ** 2 + (to[1] - goal[1]) ** 2
                if distance < best_distance:
                    best, best_distance = to, distance
        cells = []
        while best != start:
            cells.append(best)
            best = came_from[best]
        return cells[::-1]


class World:
    """What the scenario has told the client: the actors it added, where its
    steps took them, and the walk cells of the map it sent (when the data
    folder has it)."""

    def __init__(self, data_dir=None):
        self.data_dir = data_dir
        self.actors = {}
        self.height_map = None
        # Each map read once: a scenario may send thousands of map changes,
        # and a loaded machine must not spend minutes reading them again.
        self.read_maps = {}
        # The serve step's kept inventory, which follows the frames sent.
        self.inventory = None

    def note_sent(self, data):
        for got in cut_frames(data):
            payload = got[3:]
            if self.inventory:
                self.inventory.note_sent(got)
            if got[0] == ADD_NEW_ACTOR and len(payload) >= 6:
                self.actors[int.from_bytes(payload[0:2], "little")] = bytearray(got)
            elif got[0] == ADD_ACTOR_COMMAND:
                for at in range(0, len(payload) - 2, 3):
                    self.note_command(int.from_bytes(payload[at:at + 2], "little"), payload[at + 2])
            elif got[0] == CHANGE_MAP:
                self.load_map(payload[1:].split(b"\0")[0].decode("latin-1"))

    def note_command(self, actor, command):
        record = self.actors.get(actor)
        if record is None or not MOVE_NORTH <= command < MOVE_NORTH + 8:
            return
        dx, dy = STEP_DIRECTIONS[command - MOVE_NORTH]
        x, y = self.position(actor)
        struct.pack_into("<HH", record, 5, (x + dx) & 0xFFFF, (y + dy) & 0xFFFF)

    def position(self, actor):
        return struct.unpack_from("<HH", self.actors[actor], 5)

    def load_map(self, name):
        self.height_map = None
        if not self.data_dir or not name:
            return
        path = os.path.normpath(os.path.join(self.data_dir, name))
        if not path.startswith(os.path.normpath(self.data_dir) + os.sep):
            print("map %r outside the data folder: walking straight" % name, file=sys.stderr)
            return
        # As the client reads it: the name with ".gz" first.
        if os.path.exists(path + ".gz"):
            path += ".gz"
        if path in self.read_maps:
            self.height_map = self.read_maps[path]
            return
        try:
            with open(path, "rb") as f:
                self.height_map = HeightMap(f.read())
        except (OSError, ValueError) as error:
            print("map %s: %s: walking straight" % (path, error), file=sys.stderr)
        self.read_maps[path] = self.height_map

    def resend_actors(self, conn):
        for actor in sorted(self.actors):
            conn.send(bytes(self.actors[actor]))


class Walker:
    """Where the walked actor stands and where the client last asked to go."""

    def __init__(self):
        self.position = None
        self.target = None
        self.path = []
        self.path_to = None

    def start(self, spec):
        if "from" in spec:
            self.position = tuple(spec["from"])
        if self.position is None:
            raise ScenarioFailed("walk: no starting position")

    def note(self, got):
        if got[0] == MOVE_TO and len(got) >= 7:
            self.target = (int.from_bytes(got[3:5], "little"), int.from_bytes(got[5:7], "little"))

    def next_cell(self, height_map):
        if height_map is None:
            return (self.position[0] + sign(self.target[0] - self.position[0]),
                    self.position[1] + sign(self.target[1] - self.position[1]))
        if self.path_to != (self.position, self.target):
            self.path = height_map.path(self.position, self.target)
        if not self.path:
            self.target = self.position
            return None
        cell = self.path.pop(0)
        self.path_to = (cell, self.target)
        return cell

    def step_frame(self, actor, height_map=None):
        """The next step's frame towards the target and how long the client
        takes to play it (ms), or None when there."""
        if self.target is None or self.position == self.target:
            return None
        cell = self.next_cell(height_map)
        if cell is None:
            return None
        dx, dy = cell[0] - self.position[0], cell[1] - self.position[1]
        command = MOVE_NORTH + STEP_DIRECTIONS.index((dx, dy))
        self.position = cell
        data = frame(ADD_ACTOR_COMMAND, actor.to_bytes(2, "little", signed=True) + bytes([command]))
        return data, DIAGONAL_STEP_MS if dx and dy else STEP_MS


def step_seconds(spec, client_ms):
    return spec.get("step_ms", client_ms) / 1000.0


def walk(conn, walker, spec):
    walker.start(spec)
    while True:
        step = walker.step_frame(spec["actor"], conn.world.height_map)
        if step is None:
            return
        conn.send(step[0])
        time.sleep(step_seconds(spec, step[1]))


class Idle:
    """For serve's "until_idle_ms": over once a walk took place, ended, and
    nothing came from the client for that long."""

    def __init__(self, limit_ms):
        self.limit = limit_ms / 1000.0 if limit_ms else None
        self.walked = False
        self.restart()

    def restart(self):
        self.since = time.monotonic()

    def over(self, walker):
        if self.limit is None:
            return False
        if walker.target is not None and walker.position != walker.target:
            self.walked = True
            self.restart()
            return False
        return self.walked and time.monotonic() - self.since >= self.limit


def frame_of(data):
    """The frame a "send" object describes."""
    payload = hex_bytes(data.get("payload", "")) + with_login_name(data.get("text", "")).encode("latin-1")
    return frame(data["type"], payload)


HERE_YOUR_INVENTORY = 19
GET_NEW_INVENTORY_ITEM = 21
REMOVE_ITEM_FROM_INVENTORY = 22
MOVE_INVENTORY_ITEM = 20


def item_record(item):
    """A 10-byte inventory record: image, quantity, position, flags, uid."""
    return (item["image"].to_bytes(2, "little") + item["quantity"].to_bytes(4, "little")
            + bytes([item["pos"], item.get("flags", 0)])
            + item.get("uid", -1).to_bytes(2, "little", signed=True))


ITEM_RECORD = 10


def read_item_record(data):
    """The item of a 10-byte inventory record (item_record's layout)."""
    image, quantity, pos, flags, uid = struct.unpack_from("<HIBBh", data)
    return {"pos": pos, "image": image, "quantity": quantity, "flags": flags, "uid": uid}


class Inventory:
    """The inventory the server sent, kept so that moves can be answered."""

    def __init__(self, items):
        self.slots = {item["pos"]: dict(item) for item in items}
        # Item names by image (serve's "item_names"), for the lines of drops.
        self.names = {}

    def payload(self):
        records = b"".join(item_record(item) for item in self.slots.values())
        return bytes([len(self.slots)]) + records

    def frame(self):
        return frame(HERE_YOUR_INVENTORY, self.payload())

    def note_sent(self, data):
        """Follows the inventory frames the server sends (the scenario's
        replies too), so that what it answers later holds."""
        payload = data[3:]
        if data[0] == GET_NEW_INVENTORY_ITEM and len(payload) >= ITEM_RECORD:
            item = read_item_record(payload)
            self.slots[item["pos"]] = item
        elif data[0] == REMOVE_ITEM_FROM_INVENTORY and payload:
            self.slots.pop(payload[0], None)
        elif data[0] == HERE_YOUR_INVENTORY and payload:
            count = min(payload[0], (len(payload) - 1) // ITEM_RECORD)
            items = [read_item_record(payload[1 + ITEM_RECORD * k:]) for k in range(count)]
            self.slots = {item["pos"]: item for item in items}

    def move(self, source, target):
        """The frames answering a move of slot source to slot target."""
        if source not in self.slots or source == target:
            return b""
        moving = self.slots.pop(source)
        staying = self.slots.pop(target, None)
        moving["pos"] = target
        self.slots[target] = moving
        answer = frame(GET_NEW_INVENTORY_ITEM, item_record(moving))
        if staying is None:
            return answer + frame(REMOVE_ITEM_FROM_INVENTORY, bytes([source]))
        staying["pos"] = source
        self.slots[source] = staying
        return answer + frame(GET_NEW_INVENTORY_ITEM, item_record(staying))


# What the client sends about ground bags and trades, and what the server
# answers with (serve's "bags" and "trade" below).
DROP_ITEM = 22
PICK_UP_ITEM = 23
INSPECT_BAG = 25
TRADE_WITH = 32
ACCEPT_TRADE = 33
REJECT_TRADE = 34
EXIT_TRADE = 35
PUT_OBJECT_ON_TRADE = 36
REMOVE_OBJECT_FROM_TRADE = 37
INVENTORY_ITEM_TEXT = 20
HERE_YOUR_GROUND_ITEMS = 23
GET_NEW_GROUND_ITEM = 24
REMOVE_ITEM_FROM_GROUND = 25
GET_NEW_BAG = 27
REMOVE_BAG = 29
GET_TRADE_OBJECT = 35
GET_TRADE_ACCEPT = 36
GET_TRADE_REJECT = 37
GET_TRADE_EXIT = 38
REMOVE_TRADE_OBJECT = 39
GET_YOUR_TRADEOBJECTS = 40
GET_TRADE_PARTNER_NAME = 41
CARRIED_SLOTS = 36
BAG_SLOTS = 50
BAG_IDS = 200
TRADE_SLOTS = 16
FROM_INVENTORY = 1
STACKABLE = 4
INFO_COLOUR = 0x83


def u32(data, at):
    return int.from_bytes(data[at:at + 4], "little")


def same_stack(a, b):
    """Two records of one stackable item, which a server puts together."""
    return (a["image"] == b["image"] and a.get("uid", -1) == b.get("uid", -1)
            and a.get("flags", 0) & STACKABLE and b.get("flags", 0) & STACKABLE)


def inventory_text(text):
    return frame(INVENTORY_ITEM_TEXT, bytes([INFO_COLOUR]) + text.encode("latin-1"))


class KeptItems:
    """What the kept inventory lends a bag or a trade: taking part of a slot
    and giving an item back (onto its stack, else into the first free
    carried slot), each with the frames that tell the client."""

    def __init__(self, inventory):
        self.inventory = inventory

    def name(self, item):
        return self.inventory.names.get(item["image"], "objet")

    def take(self, pos, quantity):
        """The item taken (at most what the slot holds) and the frames, or
        (None, b"") when the slot is empty."""
        item = self.inventory.slots.get(pos)
        quantity = min(quantity, item["quantity"]) if item else 0
        if quantity <= 0:
            return None, b""
        taken = dict(item, quantity=quantity)
        item["quantity"] -= quantity
        if item["quantity"] > 0:
            return taken, frame(GET_NEW_INVENTORY_ITEM, item_record(item))
        del self.inventory.slots[pos]
        return taken, frame(REMOVE_ITEM_FROM_INVENTORY, bytes([pos]))

    def give(self, item):
        """The frames of the item put into the carried slots; None when it
        has no room there."""
        slots = self.inventory.slots
        stack = next((slots[pos] for pos in sorted(slots) if pos < CARRIED_SLOTS and same_stack(slots[pos], item)),
                     None)
        if stack is None:
            free = next((pos for pos in range(CARRIED_SLOTS) if pos not in slots), None)
            if free is None:
                return None
            stack = slots[free] = dict(item, pos=free, quantity=0)
        stack["quantity"] += item["quantity"]
        return frame(GET_NEW_INVENTORY_ITEM, item_record(stack))




class Ground:
    """For serve's "bags": the bags the scenario has put on the ground (with
    GET_NEW_BAG) and what each holds; a dropped item goes into the bag on
    the walked actor's cell, or into a new bag there, with a line in the
    inventory's message; an inspected bag sends its contents and is the
    one items are picked up from; a bag picked empty is removed. Every
    quantity is what the client asked for, cut to what there is."""

    def __init__(self, bags, items):
        self.items = items
        self.bags = {bag["id"]: {"at": tuple(bag["at"]), "slots": [dict(item) for item in bag["items"]]}
                     for bag in bags}
        self.open = None

    def answer(self, got, walker):
        """The frames answering a bag frame of the client; None for others."""
        payload = got[3:]
        if got[0] == DROP_ITEM and len(payload) >= 5:
            return self.drop(payload[0], u32(payload, 1), walker.position)
        if got[0] == INSPECT_BAG and len(payload) >= 1:
            return self.inspect(payload[0])
        if got[0] == PICK_UP_ITEM and len(payload) >= 5:
            return self.pick_up(payload[0], u32(payload, 1))
        return None

    def inspect(self, bag_id):
        bag = self.bags.get(bag_id)
        if bag is None:
            return b""
        self.open = bag_id
        records = [(slot, item) for slot, item in enumerate(bag["slots"]) if item]
        payload = bytes([len(records)]) + b"".join(
            item["image"].to_bytes(2, "little") + item["quantity"].to_bytes(4, "little") + bytes([slot])
            for slot, item in records)
        return frame(HERE_YOUR_GROUND_ITEMS, payload)

    def pick_up(self, slot, quantity):
        bag = self.bags.get(self.open)
        item = bag["slots"][slot] if bag and slot < len(bag["slots"]) else None
        quantity = min(quantity, item["quantity"]) if item else 0
        if quantity <= 0:
            return b""
        given = self.items.give(dict(item, quantity=quantity))
        if given is None:
            return inventory_text("Tu ne peux pas porter plus d'objets.")
        item["quantity"] -= quantity
        if item["quantity"] > 0:
            return given + frame(GET_NEW_GROUND_ITEM, item["image"].to_bytes(2, "little")
                                 + item["quantity"].to_bytes(4, "little") + bytes([slot]))
        bag["slots"][slot] = None
        given += frame(REMOVE_ITEM_FROM_GROUND, bytes([slot]))
        if any(bag["slots"]):
            return given
        del self.bags[self.open]
        given += frame(REMOVE_BAG, bytes([self.open]))
        self.open = None
        return given

    def drop(self, pos, quantity, cell):
        bag_id = next((bag_id for bag_id, bag in self.bags.items() if bag["at"] == cell), None)
        if bag_id is None and len(self.bags) >= BAG_IDS:
            return b""
        bag = self.bags.get(bag_id)
        if bag and all(bag["slots"]) and len(bag["slots"]) >= BAG_SLOTS:
            return inventory_text("Ce sac est plein.")
        taken, frames = self.items.take(pos, quantity)
        if taken is None:
            return b""
        frames += inventory_text("Tu as pos\xe9 par terre : %d %s." % (taken["quantity"], self.items.name(taken)))
        if bag is None:
            bag_id = min(set(range(BAG_IDS)) - set(self.bags))
            bag = self.bags[bag_id] = {"at": cell, "slots": []}
            frames += frame(GET_NEW_BAG, struct.pack("<HHB", cell[0], cell[1], bag_id))
        return frames + self.put_in(bag_id, bag, taken)

    def put_in(self, bag_id, bag, taken):
        """Puts the item onto its stack in the bag, else into a free slot;
        the frame for an open bag's window."""
        slots = bag["slots"]
        slot = next((i for i, item in enumerate(slots) if item and same_stack(item, taken)), None)
        if slot is not None:
            slots[slot]["quantity"] += taken["quantity"]
        else:
            slot = next((i for i, item in enumerate(slots) if not item), len(slots))
            if slot == len(slots):
                slots.append(None)
            slots[slot] = dict(taken)
        if self.open != bag_id:
            return b""
        item = slots[slot]
        return frame(GET_NEW_GROUND_ITEM, item["image"].to_bytes(2, "little")
                     + item["quantity"].to_bytes(4, "little") + bytes([slot]))


class Trade:
    """For serve's "trade": a partner who trades as a player would. Asked
    (TRADE_WITH her actor id), she opens the trade with her name, the
    player's inventory and her offers; items the player puts on the trade
    or takes back (cut to what the slot holds) are shown on the player's
    side, and any change of the offers takes back both accepts; she
    accepts each time the player does, and at the second accept of both
    the items change hands: the trade closes and the new inventory
    follows. She offers the same items at every trade."""

    def __init__(self, spec, items):
        self.partner = spec["partner"]
        self.name = spec["name"]
        self.offers = [dict(item) for item in spec.get("offers", [])][:TRADE_SLOTS]
        self.items = items
        self.open = False
        self.offered = [None] * TRADE_SLOTS
        self.accepted = [0, 0]

    def answer(self, got):
        """The frames answering a trade frame of the client; None for others."""
        payload = got[3:]
        if got[0] == TRADE_WITH and len(payload) >= 4:
            return self.start() if u32(payload, 0) == self.partner else None
        if not self.open:
            return None
        if got[0] == PUT_OBJECT_ON_TRADE and len(payload) >= 7:
            return self.put(payload[0], int.from_bytes(payload[1:3], "little"), u32(payload, 3))
        if got[0] == REMOVE_OBJECT_FROM_TRADE and len(payload) >= 5:
            return self.take_back(payload[0], u32(payload, 1))
        if got[0] == ACCEPT_TRADE:
            return self.accept()
        if got[0] == REJECT_TRADE:
            return self.withdraw_accept(0)
        if got[0] == EXIT_TRADE:
            self.open = False
            return frame(GET_TRADE_EXIT, b"")
        return None

    def start(self):
        self.open = True
        self.offered = [None] * TRADE_SLOTS
        self.accepted = [0, 0]
        frames = frame(GET_TRADE_PARTNER_NAME, b"\x00" + self.name.encode("latin-1"))
        frames += frame(GET_YOUR_TRADEOBJECTS, self.items.inventory.payload())
        for slot, item in enumerate(self.offers):
            frames += self.object_frame(item, item["quantity"], slot, 1)
        return frames

    @staticmethod
    def object_frame(item, quantity, slot, side):
        return frame(GET_TRADE_OBJECT, item["image"].to_bytes(2, "little") + quantity.to_bytes(4, "little")
                     + bytes([FROM_INVENTORY, slot, side]) + item.get("uid", -1).to_bytes(2, "little", signed=True))

    def put(self, source, pos, quantity):
        item = self.items.inventory.slots.get(pos)
        if source != FROM_INVENTORY or item is None:
            return b""
        slot = next((s for s, offer in enumerate(self.offered) if offer and offer["pos"] == pos), None)
        if slot is None:
            slot = next((s for s, offer in enumerate(self.offered) if not offer), None)
        on_trade = self.offered[slot]["quantity"] if slot is not None and self.offered[slot] else 0
        quantity = min(quantity, item["quantity"] - on_trade)
        if slot is None or quantity <= 0:
            return b""
        self.offered[slot] = {"pos": pos, "quantity": on_trade + quantity}
        return self.withdraw_accepts() + self.object_frame(item, quantity, slot, 0)

    def take_back(self, slot, quantity):
        offer = self.offered[slot] if slot < TRADE_SLOTS else None
        quantity = min(quantity, offer["quantity"]) if offer else 0
        if quantity <= 0:
            return b""
        offer["quantity"] -= quantity
        if not offer["quantity"]:
            self.offered[slot] = None
        return self.withdraw_accepts() + frame(REMOVE_TRADE_OBJECT, quantity.to_bytes(4, "little")
                                               + bytes([slot, 0]))

    def withdraw_accept(self, side):
        if not self.accepted[side]:
            return b""
        self.accepted[side] = 0
        return frame(GET_TRADE_REJECT, bytes([side]))

    def withdraw_accepts(self):
        return self.withdraw_accept(0) + self.withdraw_accept(1)

    def accept(self):
        if self.accepted[0] >= 2:
            return b""
        self.accepted = [self.accepted[0] + 1] * 2
        frames = frame(GET_TRADE_ACCEPT, b"\x00") + frame(GET_TRADE_ACCEPT, b"\x01")
        if self.accepted[0] < 2:
            return frames
        return frames + self.exchange()

    def exchange(self):
        """The items change hands; the trade closes, then the inventory the
        player now has (a client logs the trade on it)."""
        for offer in self.offered:
            if offer:
                self.items.take(offer["pos"], offer["quantity"])
        for item in self.offers:
            self.items.give(item)
        self.open = False
        return frame(GET_TRADE_EXIT, b"") + self.items.inventory.frame()


def echoed_field(payload, at):
    """The length-prefixed field at that payload offset, cut to the bytes
    the payload holds (empty when the offset is past its end)."""
    if at < 0 or at >= len(payload):
        return b""
    return payload[at + 1:at + 1 + payload[at]]


def reply_frame(data, inventory, got):
    """The frame of a reply's "send" object, for the client frame got."""
    if data.get("inventory") and inventory:
        return frame(data["type"], inventory.payload())
    one = frame_of(data)
    if "echo_field" not in data:
        return one
    return frame(data["type"], one[3:] + echoed_field(got[3:], data["echo_field"]))


def reply_sends(reply, turns):
    """The "send" objects a matching frame gets: the reply's own, or the
    next list of its "in_turn" (turns counts the matches so far)."""
    if "in_turn" not in reply:
        return reply.get("send", [])
    lists = reply["in_turn"]
    key = id(reply)
    turn = turns.get(key, 0)
    turns[key] = turn + 1
    return lists[turn % len(lists)] if lists else []


def names_object(reply, got, height_map):
    """True when the reply names no "object", or the client frame's first
    field (a little-endian u16 object id) is an object of the map whose
    file name ends with it."""
    if "object" not in reply:
        return True
    if height_map is None or len(got) < 5:
        return False
    return height_map.object_file(int.from_bytes(got[3:5], "little")).endswith(reply["object"])


def answer(spec, inventory, got, turns, models=(), height_map=None):
    """What the server sends back for a client frame (bytes, maybe empty)."""
    if inventory and got[0] == MOVE_INVENTORY_ITEM and len(got) >= 5:
        return inventory.move(got[3], got[4])
    for model in models:
        modelled = model(got)
        if modelled is not None:
            return modelled
    for reply in spec.get("replies", []):
        if check_frame({"type": reply["type"], "payload_prefix": reply.get("payload_prefix", "")}, got) is None \
                and names_object(reply, got, height_map):
            return b"".join(reply_frame(data, inventory, got) for data in reply_sends(reply, turns))
    return b""


def item_models(spec, inventory, walker):
    """The answers of serve's "bags" and "trade" (each a function of a
    client frame: its frames, or None when the frame is not its own)."""
    if not inventory:
        return []
    inventory.names = {int(image): name for image, name in spec.get("item_names", {}).items()}
    items = KeptItems(inventory)
    models = []
    if "bags" in spec:
        ground = Ground(spec["bags"], items)
        models.append(lambda got: ground.answer(got, walker))
    if "trade" in spec:
        models.append(Trade(spec["trade"], items).answer)
    return models


def serve(conn, walker, spec, marks=None):
    """The demo's game: walks, chat echoes and resyncs, the inventory and
    the scenario's replies, until the time is up or the client leaves.
    Once the walk a MOVE_TO asked for is over (or could not start), the
    mark "stands X Y" says where the actor stands."""
    walker.start(spec)
    inventory = Inventory(spec["inventory"]) if "inventory" in spec else None
    conn.world.inventory = inventory
    models = item_models(spec, inventory, walker)
    if inventory:
        conn.send(inventory.frame())
    for data in spec.get("start", []):
        conn.send(frame_of(data))
    end = time.monotonic() + spec.get("ms", 600000) / 1000.0
    next_step = time.monotonic()
    idle = Idle(spec.get("until_idle_ms"))
    turns = {}
    asked = False
    while time.monotonic() < end and not idle.over(walker):
        try:
            got = conn.read_frame(min(end, next_step))
        except EOFError:
            return
        if got is not None:
            idle.restart()
            walker.note(got)
            asked = asked or got[0] == MOVE_TO
            if got[0] == RAW_TEXT and len(got) > 3:
                prefix = with_login_name(spec.get("chat_prefix", "")).encode("latin-1")
                conn.send(frame(RAW_TEXT, b"\x00" + prefix + got[3:]))
            elif got[0] == REQUEST_ACTORS_RESYNC:
                conn.world.resend_actors(conn)
            reply = answer(spec, inventory, got, turns, models, conn.world.height_map)
            if reply:
                conn.send(reply)
            continue
        step = walker.step_frame(spec["actor"], conn.world.height_map)
        if step is None:
            if asked:
                add_mark(marks, "stands %d %d" % walker.position)
                asked = False
            next_step = time.monotonic() + 0.05
            continue
        conn.send(step[0])
        next_step = time.monotonic() + step_seconds(spec, step[1])


class Listening:
    """The listening socket, which a black_hole step replaces."""

    def __init__(self, listener):
        self.listener = listener
        self.fillers = []

    def close(self):
        for sock in self.fillers:
            sock.close()
        self.listener.close()


def black_hole(listening):
    """The port answers no more SYN: a listener with a backlog of one
    whose queue our own two connections fill (the kernel drops the SYNs of
    a full queue)."""
    port = listening.listener.getsockname()[1]
    listening.listener.close()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listening.listener = listener
    listening.fillers.extend(fill_accept_queue(listener))


def flood(conn, spec):
    """Sends the frame without pause and without reading."""
    one = frame(spec["type"], hex_bytes(spec.get("payload", "")))
    chunk = one * max(1, 65536 // len(one))
    end = time.monotonic() + spec.get("ms", 10000) / 1000.0
    left = spec.get("max_bytes", 1 << 40)
    while left > 0:
        wait = end - time.monotonic()
        if wait <= 0:
            return
        conn.sock.settimeout(wait)
        try:
            sent = conn.sock.send(chunk[:left])
        except socket.timeout:
            return
        except OSError:
            return  # the client closed or reset the connection
        left -= sent
        # Keep whole frames in order: a partial send finishes first.
        rest = chunk[sent:] if sent < len(chunk) else b""
        while rest and left > 0:
            wait = end - time.monotonic()
            if wait <= 0:
                return
            conn.sock.settimeout(wait)
            try:
                done = conn.sock.send(rest[:left])
            except (socket.timeout, OSError):
                return
            rest = rest[done:]
            left -= done


DISPLAY_POPUP = 83


def frames_in_turn(conn, spec):
    """The frames one after the other, spec["count"] rounds, in one send."""
    round_bytes = b"".join(frame(f["type"], hex_bytes(f.get("payload", ""))) for f in spec["frames"])
    conn.sock.sendall(round_bytes * spec.get("count", 1))


def popup_flood(conn, spec):
    """Popups of ids first_id, first_id + 1, ...: each new to the client."""
    out = bytearray()
    first = spec.get("first_id", 1)
    for popup_id in range(first, first + spec.get("count", 1000)):
        title = ("Question %d" % popup_id).encode("latin-1")
        payload = struct.pack("<HBB", popup_id & 0xFFFF, 0, len(title)) + title
        payload += bytes([0, 0, 0]) + bytes([8, 1, 3]) + b"Oui" + bytes([1])
        out += frame(DISPLAY_POPUP, payload)
    conn.sock.sendall(bytes(out))


def hostile_step(step, conn, listening, where):
    """Plays a step of a hostile server; False when it is not one."""
    if "expect_no_connection_ms" in step:
        listening.listener.settimeout(step["expect_no_connection_ms"] / 1000.0)
        try:
            other, _ = listening.listener.accept()
        except socket.timeout:
            return True
        other.close()
        raise ScenarioFailed("%s: the client opened another connection" % where)
    if "flood" in step:
        flood(conn, step["flood"])
        return True
    if "black_hole" in step:
        black_hole(listening)
        return True
    if "frames_in_turn" in step:
        frames_in_turn(conn, step["frames_in_turn"])
        return True
    if "popup_flood" in step:
        popup_flood(conn, step["popup_flood"])
        return True
    return False


def write_atomically(path, text):
    temporary = path + ".tmp"
    with open(temporary, "w") as f:
        f.write(text)
    os.replace(temporary, path)


def add_mark(path, word):
    if path:
        with open(path, "a") as f:
            f.write(word + "\n")


# Where the test writes its cues, a word a line (--cues).
CUES = [None]


def await_cue(word, deadline, where):
    """Returns once the test has written that word as a line of --cues."""
    while time.monotonic() < deadline:
        if CUES[0] and os.path.exists(CUES[0]):
            with open(CUES[0]) as f:
                if word in f.read().split("\n")[:-1]:
                    return
        time.sleep(0.02)
    raise ScenarioFailed("%s: no cue \"%s\" from the test" % (where, word))


# The least any step may wait (--least-timeout): a test that drives a real
# program on a loaded machine spends minutes between two steps.
LEAST_TIMEOUT = [0.0]


def play(listening, steps, timeout, marks=None, data_dir=None):
    conn = None
    walker = Walker()
    world = World(data_dir)
    if not steps or "accept" not in steps[0]:
        steps = [{"accept": True}] + steps
    for number, step in enumerate(steps, 1):
        limit = max(step.get("timeout_ms", timeout * 1000) / 1000.0, LEAST_TIMEOUT[0])
        deadline = time.monotonic() + limit
        where = "step %d %s" % (number, json.dumps(step))
        if "accept" in step:
            if conn:
                conn.sock.close()
            listening.listener.settimeout(limit)
            try:
                sock, _ = listening.listener.accept()
            except socket.timeout:
                raise ScenarioFailed("%s: no connection within %.1f s" % (where, limit))
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            ignored = conn.ignored if conn else set()
            conn = Connection(sock, world)
            conn.ignored = ignored
            continue
        if "pause_ms" in step:
            time.sleep(step["pause_ms"] / 1000.0)
            continue
        if hostile_step(step, conn, listening, where):
            continue
        if "ignore" in step:
            conn.ignored = set(step["ignore"])
            continue
        if "send" in step:
            conn.send(frame_of(step["send"]))
            continue
        if "send_raw" in step:
            conn.send(hex_bytes(step["send_raw"]))
            continue
        if "mark" in step:
            add_mark(marks, step["mark"])
            continue
        if "await_cue" in step:
            await_cue(step["await_cue"], deadline, where)
            continue
        if "walk" in step:
            walk(conn, walker, step["walk"])
            continue
        if "serve" in step:
            serve(conn, walker, step["serve"], marks)
            continue
        if "close" in step:
            conn.sock.close()
            conn = None
            continue
        try:
            if "expect" in step:
                passed_over = []
                while True:
                    got = conn.read_frame(deadline)
                    if got is None:
                        raise ScenarioFailed("%s: no frame within %.1f s (kept %s; passed over %s)"
                                             % (where, limit, show(conn.pending),
                                                ", ".join(show(f) for f in passed_over) or "nothing"))
                    walker.note(got)
                    difference = check_frame(step["expect"], got)
                    if not difference:
                        break
                    if not step.get("skip_others"):
                        raise ScenarioFailed("%s: %s" % (where, difference))
                    passed_over.append(got)
                continue
            if "expect_none_ms" in step:
                got = conn.read_frame(time.monotonic() + step["expect_none_ms"] / 1000.0)
                if got is not None:
                    raise ScenarioFailed("%s: expected no frame, got %s" % (where, show(got)))
                continue
            if "expect_closed" in step:
                got = conn.read_frame(deadline)
                while got is not None and step.get("skip_others"):
                    got = conn.read_frame(deadline)
                raise ScenarioFailed("%s: expected the client to close, got %s" % (where, show(got)))
        except EOFError as closed:
            if "expect_closed" in step:
                conn.sock.close()
                conn = None
                continue
            raise ScenarioFailed("%s: the client closed the connection (kept %s)" % (where,
                                                                                  show(closed.args[0])))
        raise ScenarioFailed("%s: unknown step" % where)
    if conn:
        conn.sock.close()


# How deep includes may nest: deeper is taken for a cycle.
MAX_INCLUDE_DEPTH = 8


def load_steps(path, depth=0):
    """The steps of a scenario file, its includes replaced by their steps
    (each found relative to the folder of the file that names it). Raises
    ValueError for a scenario that is not a list of steps, an include that
    is not a file name, or includes nested too deep."""
    with open(path, encoding="utf-8") as f:
        scenario = json.load(f)
    steps = scenario["steps"] if isinstance(scenario, dict) else None
    if not isinstance(steps, list):
        raise ValueError("no list of steps")
    expanded = []
    for step in steps:
        if not isinstance(step, dict) or "include" not in step:
            expanded.append(step)
            continue
        name = step["include"]
        if not isinstance(name, str) or not name:
            raise ValueError("include %r is not a file name" % (name,))
        if depth >= MAX_INCLUDE_DEPTH:
            raise ValueError("includes nested deeper than %d (a cycle?) at %s" % (MAX_INCLUDE_DEPTH, name))
        expanded.extend(load_steps(os.path.join(os.path.dirname(path), name), depth + 1))
    return expanded


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--servers-lst", help="write a servers.lst line for this server here")
    parser.add_argument("--profile", default="test", help="profile name (and folder) of that line")
    parser.add_argument("--report")
    parser.add_argument("--marks", help="the words of the scenario's mark steps go here, a line each")
    parser.add_argument("--received", help="every frame the client sent goes here, a hex line each")
    parser.add_argument("--cues", help="the test writes the words of await_cue steps here, a line each")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds each step may wait")
    parser.add_argument("--least-timeout", type=float, default=0.0,
                        help="seconds every step may wait at least, whatever its own bound")
    parser.add_argument("--data-dir", help="the client's data folder: the maps the scenario sends are read there")
    args = parser.parse_args()
    RECEIVED[0] = args.received
    CUES[0] = args.cues
    LEAST_TIMEOUT[0] = args.least_timeout

    try:
        steps = load_steps(args.scenario)
    except (OSError, ValueError, KeyError) as error:
        message = "bad scenario %s: %s" % (args.scenario, error)
        print(message, file=sys.stderr)
        if args.report:
            write_atomically(args.report, message + "\n")
        return 2

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(1)
    port = listener.getsockname()[1]
    PORT[0] = port
    if args.servers_lst:
        write_atomically(args.servers_lst, "%s %s 127.0.0.1 %d Scripted test server\n"
                         % (args.profile, args.profile, port))
    if args.port_file:
        write_atomically(args.port_file, "%d\n" % port)
    else:
        print(port, flush=True)

    result, message = 0, "scenario passed"
    listening = Listening(listener)
    try:
        play(listening, steps, args.timeout, args.marks, args.data_dir)
    except ScenarioFailed as failure:
        result, message = 1, "scenario failed: %s" % failure
    except (OSError, KeyError, ValueError, TypeError) as error:
        result, message = 1, "scenario failed: %s: %s" % (type(error).__name__, error)
    finally:
        listening.close()
    print(message, file=sys.stderr)
    if args.report:
        write_atomically(args.report, message + "\n")
    return result


if __name__ == "__main__":
    sys.exit(main())
