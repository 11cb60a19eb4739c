import { useState } from "react";
import { Button } from "@ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { Input, Label } from "@ui/input";
import { notify } from "@ui/toaster";
import type { ExpenseCategory } from "./expense-model";
import { useSaveCategory } from "./expense-service";

/** The expense form's quick "New Expense Category" dialog; hands back the category it made. */
export function CategoryCreateDialog({
  open,
  onOpenChange,
  onCreated,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onCreated: (category: ExpenseCategory) => void;
}) {
  const [name, setName] = useState("");
  const save = useSaveCategory(undefined);
  const create = () => {
    if (name.trim() === "" || save.isPending) return;
    save.mutate(name.trim(), {
      onSuccess: (category) => {
        notify.success("Category created");
        onCreated(category);
        setName("");
        onOpenChange(false);
      },
      onError: (error) => notify.error(error.message),
    });
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>New Expense Category</DialogTitle>
        </DialogHeader>
        <div className="flex flex-col gap-2">
          <Label htmlFor="new-category-name">Category Name</Label>
          <Input
            id="new-category-name"
            placeholder="e.g. Office Supplies"
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                create();
              }
            }}
          />
        </div>
        <DialogFooter>
          <Button type="button" disabled={name.trim() === "" || save.isPending} onClick={create}>
            {save.isPending ? "Creating..." : "Create"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
