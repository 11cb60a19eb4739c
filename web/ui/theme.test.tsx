import { act, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { THEME_STORAGE_KEY, ThemeProvider, useTheme } from "@ui/theme";

function Probe() {
  const { theme, setTheme } = useTheme();
  return (
    <button type="button" onClick={() => setTheme("dark")}>
      {theme}
    </button>
  );
}

describe("ThemeProvider", () => {
  beforeEach(() => {
    window.localStorage.clear();
    document.documentElement.className = "";
  });

  it.each([
    [null, "system", "light"],
    ["dark", "dark", "dark"],
    ["light", "light", "light"],
    ["purple", "system", "light"],
  ])("stored %s starts as %s and shows %s", (stored, theme, shown) => {
    if (stored) window.localStorage.setItem(THEME_STORAGE_KEY, stored);
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    expect(screen.getByRole("button").textContent).toBe(theme);
    expect(document.documentElement.classList.contains(shown)).toBe(true);
  });

  it("remembers a change and swaps the root class", () => {
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => screen.getByRole("button").click());
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe("dark");
    expect(document.documentElement.className).toBe("dark");
  });
});
