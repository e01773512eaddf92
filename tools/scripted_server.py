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
  {"walk": {"actor": 1, "from": [40, 40], "step_ms": 250}}
                                        walk that actor from there (or from
                                        where the last walk ended) to the
                                        last MOVE_TO the client sent, one
                                        ADD_ACTOR_COMMAND step at a time
  {"include": "opening.json"}          the steps of that scenario file (found
                                        beside the file that names it) stand
                                        here, as if written in its place
  {"serve": {"ms": 600000, "actor": 1, "from": [40, 40], "step_ms": 250,
             "chat_prefix": "Joueur: "}}
                                        for the demo: for that long (or
                                        until the client closes) walk the
                                        actor to every MOVE_TO and echo every
                                        typed line as local chat; with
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
                                        sends its frames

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
  {"black_hole": true}                  listen again on the same port with
                                        a full backlog: a new connection
                                        attempt gets no answer at all (the
                                        current connection stays)

In hex strings "{port_be}" stands for the server's port, high byte first.
Every wait is bounded (--timeout, or "timeout_ms" on the step). The first
difference is reported on standard error (and in --report) with the step
number (counted with the included steps in place) and both sides' bytes;
the exit status is 0 when the scenario passed, 1 when it did not, 2 for a
bad scenario (said in --report too). Frames are one type byte, a
little-endian u16 length counting the payload and the type byte, then the
payload. It plays what the scenario says and nothing else: no game rules.
"""

import argparse
import json
import os
import socket
import sys
import time


class ScenarioFailed(Exception):
    pass


# Set once the server listens: "{port_be}" in a hex string stands for its
# port, high byte first (as the client announces it).
PORT = [0]


def hex_bytes(text):
    text = text.replace("{port_be}", PORT[0].to_bytes(2, "big").hex())
    return bytes.fromhex(text.replace(" ", ""))


def frame(frame_type, payload):
    return bytes([frame_type]) + (len(payload) + 1).to_bytes(2, "little") + payload


def show(data):
    return data.hex(" ") if data else "(nothing)"


class Connection:
    def __init__(self, sock):
        self.sock = sock
        self.pending = b""
        self.ignored = set()

    def read_frame(self, deadline):
        """The next whole frame not ignored, or None when the deadline passes.
        Raises EOFError when the client closed."""
        while True:
            while len(self.pending) >= 3:
                size = int.from_bytes(self.pending[1:3], "little") + 2
                if len(self.pending) < size:
                    break
                data, self.pending = self.pending[:size], self.pending[size:]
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
ADD_ACTOR_COMMAND = 2
MOVE_NORTH = 20
STEP_DIRECTIONS = [(0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1)]
MOVE_TO = 1
RAW_TEXT = 0


def sign(value):
    return (value > 0) - (value < 0)


class Walker:
    """Where the walked actor stands and where the client last asked to go."""

    def __init__(self):
        self.position = None
        self.target = None

    def start(self, spec):
        if "from" in spec:
            self.position = tuple(spec["from"])
        if self.position is None:
            raise ScenarioFailed("walk: no starting position")

    def note(self, got):
        if got[0] == MOVE_TO and len(got) >= 7:
            self.target = (int.from_bytes(got[3:5], "little"), int.from_bytes(got[5:7], "little"))

    def step_frame(self, actor):
        """The next step's frame towards the target, or None when there."""
        if self.target is None or self.position == self.target:
            return None
        dx = sign(self.target[0] - self.position[0])
        dy = sign(self.target[1] - self.position[1])
        command = MOVE_NORTH + STEP_DIRECTIONS.index((dx, dy))
        self.position = (self.position[0] + dx, self.position[1] + dy)
        return frame(ADD_ACTOR_COMMAND, actor.to_bytes(2, "little", signed=True) + bytes([command]))


def walk(conn, walker, spec):
    walker.start(spec)
    while True:
        data = walker.step_frame(spec["actor"])
        if data is None:
            return
        conn.sock.sendall(data)
        time.sleep(spec.get("step_ms", 250) / 1000.0)


def frame_of(data):
    """The frame a "send" object describes."""
    payload = hex_bytes(data.get("payload", "")) + data.get("text", "").encode("latin-1")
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


class Inventory:
    """The inventory the server sent, kept so that moves can be answered."""

    def __init__(self, items):
        self.slots = {item["pos"]: dict(item) for item in items}

    def frame(self):
        records = b"".join(item_record(item) for item in self.slots.values())
        return frame(HERE_YOUR_INVENTORY, bytes([len(self.slots)]) + records)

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


def answer(spec, inventory, got):
    """What the server sends back for a client frame (bytes, maybe empty)."""
    if inventory and got[0] == MOVE_INVENTORY_ITEM and len(got) >= 5:
        return inventory.move(got[3], got[4])
    for reply in spec.get("replies", []):
        if check_frame({"type": reply["type"], "payload_prefix": reply.get("payload_prefix", "")}, got) is None:
            return b"".join(frame_of(data) for data in reply.get("send", []))
    return b""


def serve(conn, walker, spec):
    """The demo's game: walks, chat echoes, the inventory and the scenario's
    replies, until the time is up or the client leaves."""
    walker.start(spec)
    inventory = Inventory(spec["inventory"]) if "inventory" in spec else None
    if inventory:
        conn.sock.sendall(inventory.frame())
    for data in spec.get("start", []):
        conn.sock.sendall(frame_of(data))
    end = time.monotonic() + spec.get("ms", 600000) / 1000.0
    step = spec.get("step_ms", 250) / 1000.0
    prefix = spec.get("chat_prefix", "").encode("latin-1")
    next_step = time.monotonic()
    while time.monotonic() < end:
        try:
            got = conn.read_frame(min(end, next_step))
        except EOFError:
            return
        if got is not None:
            walker.note(got)
            if got[0] == RAW_TEXT and len(got) > 3:
                conn.sock.sendall(frame(RAW_TEXT, b"\x00" + prefix + got[3:]))
            reply = answer(spec, inventory, got)
            if reply:
                conn.sock.sendall(reply)
            continue
        next_step = time.monotonic() + step
        data = walker.step_frame(spec["actor"])
        if data is not None:
            conn.sock.sendall(data)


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
    listener.listen(0)
    listening.listener = listener
    for _ in range(2):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        try:
            filler.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        listening.fillers.append(filler)
    time.sleep(0.2)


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


def play(listening, steps, timeout, marks=None):
    conn = None
    walker = Walker()
    if not steps or "accept" not in steps[0]:
        steps = [{"accept": True}] + steps
    for number, step in enumerate(steps, 1):
        limit = step.get("timeout_ms", timeout * 1000) / 1000.0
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
            conn = Connection(sock)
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
            conn.sock.sendall(frame_of(step["send"]))
            continue
        if "send_raw" in step:
            conn.sock.sendall(hex_bytes(step["send_raw"]))
            continue
        if "mark" in step:
            add_mark(marks, step["mark"])
            continue
        if "walk" in step:
            walk(conn, walker, step["walk"])
            continue
        if "serve" in step:
            serve(conn, walker, step["serve"])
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
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds each step may wait")
    args = parser.parse_args()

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
        play(listening, steps, args.timeout, args.marks)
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
