import { useNavigate } from "react-router";
import { confirm } from "@ui/confirm-dialog";
import { notify } from "@ui/toaster";
import {
  ACTION_SUCCESSES,
  useRecurringAction,
  type RecurringAction,
} from "@documents/recurring/recurring-service";

/**
 * Pause, resume and delete as the list and the view offer them: each reports its outcome; a
 * delete asks first (it ends the schedule for good), then opens `afterDelete` when given.
 */
export function useRecurringActions(afterDelete?: string) {
  const navigate = useNavigate();
  const action = useRecurringAction();
  const run = async (kind: RecurringAction, id: string) => {
    if (kind === "delete") {
      const yes = await confirm({
        title: "Delete this recurring invoice? No more invoices will be issued from it.",
        confirmText: "Delete",
        destructive: true,
      });
      if (!yes) return;
    }
    action.mutate(
      { action: kind, id },
      {
        onSuccess: () => {
          notify.success(ACTION_SUCCESSES[kind]);
          if (kind === "delete" && afterDelete) void navigate(afterDelete);
        },
        onError: (error) => notify.error(error.message),
      },
    );
  };
  return { run: (kind: RecurringAction, id: string) => void run(kind, id), busy: action.isPending };
}
