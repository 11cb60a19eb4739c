// @vitest-environment node
import { describe, expect, it } from "vitest";
import type { QueueRow } from "@data/outbox";
import { planPushMarking } from "@sync/push-marking";

function row(id: number, entityId: string, minute: number): QueueRow {
  return {
    id,
    entity_type: "party",
    entity_id: entityId,
    operation: "update",
    payload: "{}",
    created_at: `2026-01-01T10:${String(minute).padStart(2, "0")}:00.000Z`,
    status: "pending",
    attempts: 0,
    error: null,
  };
}

describe("marking a pushed batch", () => {
  it("gives each rejection its own row, oldest first", () => {
    const batch = [row(1, "p1", 1), row(2, "p1", 2), row(3, "p2", 3)];
    const plan = planPushMarking(
      batch,
      ["p2"],
      [
        { entityId: "p1", reason: "first" },
        { entityId: "p1", reason: "second" },
      ],
    );
    expect(plan.failed).toEqual([
      { id: 1, reason: "first" },
      { id: 2, reason: "second" },
    ]);
    expect(plan.synced).toEqual([3]);
  });

  it("never records a rejected change as synced when its entity is also accepted", () => {
    const batch = [row(1, "p1", 1), row(2, "p1", 2)];
    const plan = planPushMarking(batch, ["p1"], [{ entityId: "p1", reason: "bad phone" }]);
    expect(plan.failed).toEqual([{ id: 1, reason: "bad phone" }]);
    expect(plan.synced).toEqual([2]);
  });

  it("leaves rows the answer does not name pending, and ignores unknown ids", () => {
    const plan = planPushMarking(
      [row(1, "p1", 1), row(2, "p2", 2)],
      ["zz"],
      [{ entityId: "nope", reason: "x" }],
    );
    expect(plan).toEqual({ failed: [], synced: [] });
  });
});
