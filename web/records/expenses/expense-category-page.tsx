import { PencilIcon, Trash2Icon } from "lucide-react";
import { useState } from "react";
import {
  queryRows,
  RecordListScreen,
  type RecordListConfig,
} from "@records/kit/record-list-screen";
import { Button } from "@ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@ui/dialog";
import { FormField } from "@ui/form-field";
import { Input } from "@ui/input";
import { notify } from "@ui/toaster";
import type { ExpenseCategory } from "./expense-model";
import { useDeleteCategory, useExpenseCategories, useSaveCategory } from "./expense-service";

/** The list; `edit` opens the dialog on a category, or on a new one with null. */
function categoryList(edit: (category: ExpenseCategory | null) => void) {
  const config: RecordListConfig<ExpenseCategory> = {
    title: "Expense Categories",
    create: { label: "New Category", onClick: () => edit(null) },
    cardTitle: "Categories",
    useRows: () => queryRows(useExpenseCategories()),
    rowKey: (c) => c.id,
    rowName: (c) => c.name,
    columns: [
      { key: "name", header: "Name", cell: (c) => <span className="font-medium">{c.name}</span> },
    ],
    remove: {
      useMutation: useDeleteCategory,
      title: (c) => `Delete category "${c.name}"?`,
      done: "Category deleted",
    },
    rowActions: {
      style: "icons",
      actions: [
        { label: "Edit", icon: PencilIcon, does: edit },
        { label: "Delete", icon: Trash2Icon, does: "remove" },
      ],
    },
    empty: "No expense categories yet. Create your first category to start tracking expenses.",
    loadingState: { text: "Loading categories..." },
  };
  return config;
}

/** "/expense-categories": the whole list, with a dialog to create or rename. */
export function ExpenseCategoryPage() {
  // undefined: closed; null: a new category; a category: renaming it.
  const [editing, setEditing] = useState<ExpenseCategory | null | undefined>(undefined);
  const [config] = useState(() => categoryList(setEditing));
  return (
    <>
      <RecordListScreen config={config} />
      {editing !== undefined && (
        <CategoryDialog category={editing} onClose={() => setEditing(undefined)} />
      )}
    </>
  );
}

function CategoryDialog({
  category,
  onClose,
}: {
  category: ExpenseCategory | null;
  onClose: () => void;
}) {
  const [name, setName] = useState(category?.name ?? "");
  const [error, setError] = useState<string | undefined>();
  const save = useSaveCategory(category?.id);
  const submit = () => {
    if (name.trim() === "") {
      setError("Name is required");
      return;
    }
    setError(undefined);
    save.mutate(name.trim(), {
      onSuccess: () => {
        notify.success(category ? "Category updated" : "Category created");
        onClose();
      },
      onError: (failure) => notify.error(failure.message),
    });
  };
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle>{category ? "Edit Category" : "New Category"}</DialogTitle>
        </DialogHeader>
        <FormField id="category-name" label="Name *" error={error}>
          <Input
            id="category-name"
            placeholder="e.g. Office Supplies, Rent, Utilities"
            aria-invalid={error !== undefined}
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                submit();
              }
            }}
          />
        </FormField>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button type="button" disabled={save.isPending} onClick={submit}>
            {category ? "Save" : "Create"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
