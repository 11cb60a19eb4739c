import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { useLowStockBadge } from "@app/frame/low-stock-count";

const get = vi.hoisted(() => vi.fn());
vi.mock("@api/session", () => ({
  apiClient: { get },
  useAuthStore: (pick: (s: { selectedCompanyId: string }) => unknown) =>
    pick({ selectedCompanyId: "c1" }),
}));

function Probe({ enabled }: { enabled: boolean }) {
  return <output>{JSON.stringify(useLowStockBadge(enabled))}</output>;
}

function renderProbe(enabled = true) {
  const queries = new QueryClient({ defaultOptions: { queries: { retry: 1, retryDelay: 0 } } });
  render(
    <QueryClientProvider client={queries}>
      <Probe enabled={enabled} />
    </QueryClientProvider>,
  );
}

const shown = () => screen.getByRole("status").textContent;

describe("the Items low-stock badge", () => {
  beforeEach(() => get.mockReset());

  it("shows the service's count when above 0", async () => {
    get.mockResolvedValue({ success: true, data: { lowStockItemCount: 3 } });
    renderProbe();
    await waitFor(() => expect(shown()).toBe('{"/items":3}'));
    expect(get).toHaveBeenCalledWith("/items/low-stock-alerts");
  });

  it.each([
    ["a count of 0", { success: true, data: { lowStockItemCount: 0 } }],
    [
      "a refused call",
      { success: false, data: null, errors: [{ code: "NOT_FOUND", message: "x" }] },
    ],
    ["an answer without the count", { success: true, data: {} }],
  ])("shows nothing for %s, asking once", async (_, envelope) => {
    get.mockResolvedValue(envelope);
    renderProbe();
    await waitFor(() => expect(get).toHaveBeenCalledTimes(1));
    await new Promise((r) => setTimeout(r, 50));
    expect(shown()).toBe("{}");
    expect(get).toHaveBeenCalledTimes(1);
  });

  it("does not ask for a user who cannot see items", () => {
    renderProbe(false);
    expect(get).not.toHaveBeenCalled();
    expect(shown()).toBe("{}");
  });
});
