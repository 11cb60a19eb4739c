// @vitest-environment node
import { describe, expect, it } from "vitest";
import { healthUrl, resolveBaseUrl, type BaseUrlInputs } from "./base-url";

const page: BaseUrlInputs = {
  configured: undefined,
  desktop: false,
  development: false,
  pageOrigin: "https://shop.example.com",
};

describe("resolveBaseUrl", () => {
  it.each<[string, Partial<BaseUrlInputs>, string]>([
    ["a page served by the service uses its own origin", {}, "https://shop.example.com/api/v1"],
    [
      "the desktop host uses the built-in default",
      { desktop: true },
      "http://localhost:5019/api/v1",
    ],
    [
      "the development server uses the built-in default",
      { development: true },
      "http://localhost:5019/api/v1",
    ],
    [
      "a page from a file uses the built-in default",
      { pageOrigin: "null" },
      "http://localhost:5019/api/v1",
    ],
    ["no page uses the built-in default", { pageOrigin: null }, "http://localhost:5019/api/v1"],
    [
      "the build setting wins",
      { configured: "https://api.lumeno.example/api/v1/", desktop: true },
      "https://api.lumeno.example/api/v1",
    ],
    [
      "a relative build setting is the page's",
      { configured: "/api/v1" },
      "https://shop.example.com/api/v1",
    ],
    [
      "an empty build setting is no setting",
      { configured: " ", desktop: true },
      "http://localhost:5019/api/v1",
    ],
  ])("%s", (_case, inputs, expected) => {
    expect(resolveBaseUrl({ ...page, ...inputs })).toBe(expected);
  });
});

describe("healthUrl", () => {
  it("is on the base URL's origin, outside /api/v1", () => {
    expect(healthUrl("http://localhost:5019/api/v1")).toBe("http://localhost:5019/health");
  });
});
