// Test hook only (LUMENO_TEST_CONTROL=stdio): tells the test driver when the page has painted its
// first content, i.e. two animation frames after the client's root element has children.
(post) => {
  const started = performance.now();
  const report = () =>
    post(
      "lumenoTestEvent",
      JSON.stringify({
        event: "first-paint",
        url: location.href,
        pageMs: performance.now(),
      }),
    );
  const waitForContent = () => {
    const root = document.getElementById("root");
    const ready = root ? root.childElementCount > 0 : document.body !== null;
    if (ready || performance.now() - started > 10000) {
      requestAnimationFrame(() => requestAnimationFrame(report));
    } else {
      requestAnimationFrame(waitForContent);
    }
  };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", waitForContent);
  } else {
    waitForContent();
  }
};
