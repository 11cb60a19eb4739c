import { describe, expect, it, vi } from "vitest";
import { createStore } from "zustand/vanilla";
import { forgetOnSessionChange } from "@app/query-client";

describe("forgetOnSessionChange", () => {
  it.each([
    ["another company is selected", { selectedCompanyId: "c2" }, 1],
    ["the user signs out", { isAuthenticated: false, selectedCompanyId: null }, 1],
    ["the tokens are renewed", { accessToken: "new" }, 0],
  ])("when %s, forgets %i time(s)", (_, change, times) => {
    const store = createStore(() => ({
      isAuthenticated: true,
      selectedCompanyId: "c1" as string | null,
      accessToken: "old",
    }));
    const forget = vi.fn();
    const stop = forgetOnSessionChange(store, forget);
    store.setState(change);
    expect(forget).toHaveBeenCalledTimes(times);
    stop();
  });
});
