/** True when the page runs inside the Lumeno desktop host, which injects its bridge object. */
export const isDesktop: boolean =
  typeof window !== "undefined" && "__LUMENO_HOST__" in (window as object);
