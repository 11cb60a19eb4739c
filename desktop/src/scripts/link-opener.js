// Page script of the link opener (link clicks). Installed at document start in the main
// frame. The host wraps it as `(<this expression>)(post)`, where post(channel, message) is the
// platform's one-way message to the host; the host checks the address again before opening it.
(post) => {
  const external = new Set(["http:", "https:", "mailto:", "tel:"]);

  const nearestAnchor = (event) => {
    for (const node of event.composedPath()) {
      if (node instanceof HTMLAnchorElement) return node;
    }
    return null;
  };

  document.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = nearestAnchor(event);
    if (!anchor || !anchor.href) return;
    if (anchor.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch {
      return;
    }
    if (!external.has(url.protocol)) return;
    event.preventDefault();
    post("lumenoOpenLink", url.href);
  });
};
