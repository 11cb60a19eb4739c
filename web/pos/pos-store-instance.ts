import { createPosStore } from "./pos-store";

/** The counter's bills in this web view's local storage. */
export const usePosStore = createPosStore();
