"""A listening port that answers no connection, for the scripted game
server and the update mirror: its accept queue is filled by our own
connections, so the kernel drops every later SYN."""

import select
import socket


def fill_accept_queue(listener):
    """Listens on the bound socket with a backlog of one and fills its queue
    with two connections of our own, returned (closing them frees the
    queue). Returns once the first is connected, so the queue is full;
    bounded, so a slow machine still goes on."""
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(2):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        try:
            filler.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(filler)
    select.select([], fillers[:1], [], 10.0)
    return fillers
