// Page side of the host bridge: installs the global the client's isDesktop looks for.
// One protocol: the page sends {id, command, args} and the host answers {id, ok} or {id, error};
// events {event, payload} carry no id and go to every listener registered at that moment (none
// are kept for late listeners). The host wraps this as `(<this expression>)(post, postWithReply)`.
(post, postWithReply) => {
  let nextId = 1;
  let nextListener = 1;
  const listeners = new Map();

  const invoke = (command, args) => {
    const id = nextId++;
    return postWithReply("lumenoBridge", {
      id,
      command,
      args: args ?? {},
    }).then((reply) => {
      if (reply && reply.id === id && "ok" in reply) return reply.ok;
      throw new Error(reply && typeof reply.error === "string" ? reply.error : "Bridge error");
    });
  };

  const listen = (event, handler) => {
    const id = nextListener++;
    listeners.set(id, { event, handler });
    return id;
  };

  const unlisten = (id) => listeners.delete(id);

  const deliver = (event, payload) => {
    for (const listener of [...listeners.values()]) {
      if (listener.event !== event) continue;
      try {
        listener.handler(payload);
      } catch (error) {
        setTimeout(() => {
          throw error;
        });
      }
    }
  };

  Object.defineProperty(window, "__LUMENO_HOST__", {
    value: Object.freeze({ invoke, listen, unlisten, __deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
};
